// skyquilt-cli render: a monthly count file drawn as the chart PNG and the upload JPEG.
#include <cctype>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/station_clock.hpp"
#include "cli/workdir.hpp"
#include "core/chart/month_charts.hpp"
#include "core/chart/tracer.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::cli {

namespace {

struct MonthYear {
    std::string month;  // "01".."12"
    std::string year;   // four digits
};

bool all_digits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(ending[i])))
            return false;
    return true;
}

// The month and year where the monthly count file's name puts them: the six digits just
// before "vesk.TXT" (<name>_MMYYYYvesk.TXT). Digits elsewhere (an observer called
// "Station 012025") say nothing about the month.
MonthYear month_year_in_name(const std::string& name) {
    constexpr std::string_view kEnding = "vesk.TXT";
    constexpr std::size_t kDigits = 6;
    if (ends_with_ignoring_case(name, kEnding) && name.size() >= kEnding.size() + kDigits) {
        const std::string_view six =
            std::string_view(name).substr(name.size() - kEnding.size() - kDigits, kDigits);
        const int month = (six[0] - '0') * 10 + (six[1] - '0');
        if (all_digits(six) && month >= 1 && month <= 12)
            return {std::string(six.substr(0, 2)), std::string(six.substr(2))};
    }
    throw std::runtime_error("The file name \"" + name +
                             "\" does not end in the month and year of a monthly count file "
                             "(MMYYYYvesk.TXT)");
}

}  // namespace

void run_render(const RenderArgs& args, const CommonOptions& common) {
    const Workdir wd = open_workdir(common);
    const std::filesystem::path file(args.file);
    const MonthYear when = month_year_in_name(app::path_text(file.filename()));

    const chart::Font font(args.font);
    const chart::MonthChartsWritten written = chart::write_month_charts(
        {file, wd.folder.root(), when.month, when.year,
         args.day > 0 ? args.day : station_now(wd.folder).day, args.web_host},
        font, wd.observer);
    std::cout << app::path_text(written.png) << '\n' << app::path_text(written.jpeg) << '\n';
}

}  // namespace skyquilt::cli
