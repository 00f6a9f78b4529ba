// skyquilt-cli hrofft: echo analysis of HROFFT pictures and the month's files.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/workdir.hpp"
#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/month_run.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/platform/os_file.hpp"
#include "core/text/printable.hpp"

namespace skyquilt::cli {

// One line per picture: the path as given, a tab and the six results separated by tabs.
// A picture that cannot be read is reported on stderr and the others go on.
void run_hrofft_analyse(const std::vector<std::string>& pictures) {
    hrofft::PictureReader reader;
    int failed = 0;
    for (const std::string& picture : pictures) {
        try {
            const auto results = hrofft::analyse_rows(reader.read(picture)).results;
            std::string line = picture;
            for (const std::int32_t value : results.as_array())
                line += '\t' + std::to_string(value);
            std::cout << line << '\n';
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << "skyquilt-cli: error: " << text::printable(picture) << ": "
                      << text::printable(e.what()) << '\n';
            ++failed;
        }
    }
    std::cout.flush();
    if (failed) throw QuietFailure{1};  // each failure has had its line already
}

// The month run for the month the picture names, then the level files and the monthly
// count file; prints the monthly count file's path.
void run_hrofft_month(const std::string& picture, const CommonOptions& common) {
    const hrofft::PictureMonth selected = hrofft::month_of(picture);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(picture, ec))
        throw std::runtime_error(picture + ": no such picture");
    Workdir wd = open_workdir(common);
    hrofft::MonthRunRequest request;
    request.picture = picture;
    request.data_folder = wd.folder.data();
    request.name_for_files = wd.observer.name_for_files;
    hrofft::LevelFilesWritten written;
    request.outputs = [&] {
        written = hrofft::write_level_files(
            {wd.folder.data(), wd.folder.vesk(), selected.month, selected.year}, wd.observer);
    };
    const auto warn = [](const hrofft::MonthRunResult& result) {
        for (const std::string& problem : result.problems)
            std::cerr << "skyquilt-cli: warning: " << text::printable(problem) << '\n';
    };
    try {
        warn(hrofft::analyse_month(request));
    } catch (const hrofft::MonthRunError& e) {
        warn(e.result());
        throw;
    }
    std::cout << app::path_text(written.monthly_file) << std::endl;
}

}  // namespace skyquilt::cli
