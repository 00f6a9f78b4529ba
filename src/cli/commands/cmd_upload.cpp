// skyquilt-cli upload: one upload of a month's count file and JPEG to the server set in
// UPLOAD.INI; prints "upload done FILE FILE" or "upload aborted REASON".
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/station_clock.hpp"
#include "cli/workdir.hpp"
#include "core/chart/export.hpp"
#include "core/chart/month_charts.hpp"
#include "core/chart/tracer.hpp"
#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/text/printable.hpp"
#include "core/time/calendar.hpp"
#include "core/upload/settings_exposure.hpp"
#include "core/upload/upload_run.hpp"
#include "core/upload/upload_settings.hpp"
#include "model/web_links.hpp"

namespace skyquilt::cli {

namespace {

struct MonthTexts {
    std::string month;  // "01".."12"
    std::string year;   // four digits
};

// "YYYY-MM", or the month of `today` when empty.
MonthTexts month_texts(const std::string& arg, const app::DateTime& today) {
    if (arg.empty()) {
        char month[16], year[16];
        std::snprintf(month, sizeof month, "%02d", today.month % 100);
        std::snprintf(year, sizeof year, "%04d", today.year % 10000);
        return {month, year};
    }
    const bool shaped = arg.size() == 7 && arg[4] == '-' &&
                        arg.find_first_not_of("0123456789-") == std::string::npos;
    const int month = shaped ? std::stoi(arg.substr(5)) : 0;
    if (!shaped || month < 1 || month > 12)
        throw std::runtime_error("--month must be YYYY-MM, e.g. 2026-07 (got \"" + arg + "\")");
    return {arg.substr(5), arg.substr(0, 4)};
}

// UPLOAD.INI, after a word on its rights when others can read the password in it.
upload::UploadSettings load_server(const app::StationFolder& station) {
    const auto file = station.upload_file();
    if (const auto warning = upload::exposed_settings_warning(file))
        std::cerr << "skyquilt-cli: warning: " << *warning << '\n';
    return upload::load_upload_settings(file);
}

// The month's chart PNG and JPEG drawn from its count file when the JPEG is missing or older
// than it (a month imported, or brought in since its last drawing), as live mode draws them:
// the histogram on today's hours for the current month, on the last day's for another.
void draw_outdated_charts(const Workdir& wd, const data::MonthFiles& files, const MonthTexts& when,
                          const app::DateTime& today) {
    std::error_code ec;
    if (!std::filesystem::exists(files.count_file, ec)) return;  // reported by the upload
    if (!chart::chart_outdated(files.monthly_jpeg, files.count_file)) return;
    const int month = std::stoi(when.month), year = std::stoi(when.year);
    const int day =
        month == today.month && year == today.year ? today.day : app::days_in_month(month, year);
    const auto links = model::load_web_links(wd.folder.root() / model::kWebLinksFileName);
    const chart::Font font(std::string(chart::kDefaultFontSetting));
    const auto written = chart::write_month_charts(
        {files.count_file, wd.folder.root(), when.month, when.year, day, links.network_host()},
        font, wd.observer);
    std::cout << "drew " << text::printable(app::path_text(written.jpeg)) << " and "
              << text::printable(app::path_text(written.png)) << " from "
              << text::printable(app::path_text(files.count_file)) << std::endl;
}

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

void run_upload_month(const std::string& month_arg, const CommonOptions& common) {
    const Workdir wd = open_workdir(common);
    const app::DateTime today = station_now(wd.folder);
    const MonthTexts when = month_texts(month_arg, today);
    const std::string& stem = wd.observer.name_for_files;
    upload::UploadJob job;
    try {
        job.settings = load_server(wd.folder);
        const data::MonthFiles files =
            data::month_files(wd.folder.root(), stem, when.month, when.year);
        draw_outdated_charts(wd, files, when, today);
        job.files = {upload::snapshot_file(files.count_file),
                     upload::snapshot_file(files.monthly_jpeg)};
    } catch (const std::exception& e) {
        report_and_exit(upload::aborted(upload::JobKind::Upload, e.what()));
    }
    report_and_exit(upload::run_upload(job));
}

// What the window's "Test connection" does: log in and list the folder, store nothing.
void run_upload_test(const CommonOptions& common) {
    upload::UploadJob job;
    job.kind = upload::JobKind::Test;
    job.settings = load_server(station_folder(common));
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
