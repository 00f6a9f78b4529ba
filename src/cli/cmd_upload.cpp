// skyquilt-cli upload: one upload of a month's count file and JPEG to the server set in
// UPLOAD.INI; prints "upload done FILE FILE" or "upload aborted REASON".
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/workdir.hpp"
#include "core/chart/export.hpp"
#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/text/printable.hpp"
#include "core/upload/settings_exposure.hpp"
#include "core/upload/upload_run.hpp"
#include "core/upload/upload_settings.hpp"

namespace skyquilt::cli {

namespace {

// The month and year as text, in the form the month-files lookup takes.
struct MonthTexts {
    std::string month;  // "01".."12"
    std::string year;   // four digits
};

// "YYYY-MM", or the clock's month when empty.
MonthTexts month_texts(const std::string& arg) {
    // With no --month, this computer's local clock gives the month, not UT.
    if (arg.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char month[16], year[16];
        // tm_mon counts from 0 and tm_year from 1900: July 2026 gives "07" and "2026".
        std::snprintf(month, sizeof month, "%02d", local.tm_mon + 1);
        std::snprintf(year, sizeof year, "%04d", local.tm_year + 1900);
        return {month, year};
    }
    // Seven characters, a dash at index 4, only digits and dashes: "2026-07" passes, "2026-13"
    // passes the shape but month 13 is refused, "2026--7" reads month -7 and is refused.
    const bool shaped = arg.size() == 7 && arg[4] == '-' &&
                        arg.find_first_not_of("0123456789-") == std::string::npos;
    const int month = shaped ? std::stoi(arg.substr(5)) : 0;
    if (!shaped || month < 1 || month > 12)
        throw std::runtime_error("--month must be YYYY-MM, e.g. 2026-07 (got \"" + arg + "\")");
    // The texts are kept as typed: "2026-07" gives month "07" and year "2026".
    return {arg.substr(5), arg.substr(0, 4)};
}

// UPLOAD.INI, after a word on its rights when others can read the password in it.
upload::UploadSettings load_server(const app::StationFolder& station) {
    // The warning goes to stderr and does not stop the upload.
    const auto file = station.upload_file();
    if (const auto warning = upload::exposed_settings_warning(file))
        std::cerr << "skyquilt-cli: warning: " << *warning << '\n';
    return upload::load_upload_settings(file);
}

// Prints the result; a failure then throws QuietFailure{1}, which run_command_line turns into exit
// code 1 with no further error line.
void report_and_exit(const upload::UploadResult& result) {
    if (result.done) {
        std::cout << "upload done";
        for (const auto& name : result.files) std::cout << ' ' << text::printable(name);
        std::cout << std::endl;
        return;
    }
    std::cout << "upload aborted " << text::printable(result.reason) << std::endl;
    throw QuietFailure{1};
}

}  // namespace

// A failure while assembling the job, such as unreadable settings or missing files, is printed as
// an aborted upload, so every outcome prints one of the two result lines.
void run_upload_month(const std::string& month_arg, const CommonOptions& common) {
    const MonthTexts when = month_texts(month_arg);
    const Workdir wd = open_workdir(common);
    const std::string& stem = wd.observer.name_for_files;
    upload::UploadJob job;
    try {
        job.settings = load_server(wd.folder);
        const data::MonthFiles files =
            data::month_files(wd.folder.root(), stem, when.month, when.year);
        // The count file first, then the JPEG.
        job.files = {upload::snapshot_file(files.count_file),
                     upload::snapshot_file(files.monthly_jpeg)};
    } catch (const std::exception& e) {
        report_and_exit(upload::aborted(upload::JobKind::Upload, e.what()));
    }
    report_and_exit(upload::run_upload(job));
}

// What the window's "Test connection" does: log in and list the folder, store nothing.
void run_upload_test(const CommonOptions& common) {
    // The test uses only the settings and sends no files.
    upload::UploadJob job;
    job.kind = upload::JobKind::Test;
    job.settings = load_server(station_folder(common));
    // Refused before any connection is tried.
    if (job.settings.server.empty())
        throw std::runtime_error(
            "no upload server is set: skyquilt-cli config --server HOST "
            "--user NAME --password");
    const upload::UploadResult result = upload::run_upload(job);
    if (result.done) {
        std::cout << "Connection test passed: logged in to " << job.settings.server << " as "
                  << job.settings.user << ", " << result.detail << std::endl;
        return;
    }
    std::cout << "Connection test failed: " << result.reason << std::endl;
    throw QuietFailure{1};
}

}  // namespace skyquilt::cli
