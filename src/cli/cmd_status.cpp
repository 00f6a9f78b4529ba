// skyquilt-cli status: a station at a glance: the live source, whether live mode runs, what
// it last did, and the month's counts so far.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "core/app/live_lock.hpp"
#include "core/app/live_status.hpp"
#include "core/app/observer.hpp"
#include "core/app/program_options.hpp"
#include "core/app/settings.hpp"
#include "core/app/year_month.hpp"
#include "core/data/monthly_file.hpp"
#include "core/text/key_values.hpp"
#include "core/text/trim.hpp"
#include "model/computer_clock.hpp"

namespace skyquilt::cli {

namespace {

namespace key = app::status_key;

struct StatusArgs {
    std::string at;  // YYYY-MM-DDThh:mm, empty: now
};

bool file_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

model::DateTime parse_at(const std::string& text) {
    int y, mo, d, h, mi;
    char extra;
    if (text.size() != 16 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &extra) != 5 ||
        mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59)
        throw std::runtime_error("--at takes a time YYYY-MM-DDThh:mm, not \"" + text + "\"");
    model::DateTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    return t;
}

void line(const std::string& label, const std::string& value) {
    std::string padded = label + ":";
    if (padded.size() < 16) padded.resize(16, ' ');
    std::cout << padded << ' ' << value << '\n';
}

// "TIME, RESULT" from the status, or what is known instead.
std::string event_text(const std::optional<text::KeyValues>& status, const char* time_key,
                       const char* result_key) {
    if (!status) return "unknown (no readable " + std::string(app::kLiveStatusFile) + ")";
    const auto time = text::value_of(*status, time_key);
    const auto result = text::value_of(*status, result_key);
    if (!time && !result) return "none since the live start";
    return time.value_or("?") + ", " + result.value_or("?");
}

std::string live_mode_text(const std::optional<app::LiveHolder>& holder,
                           const std::optional<text::KeyValues>& status) {
    if (holder) {
        std::string who = holder->program.empty() ? "another program" : holder->program;
        if (holder->pid > 0) who += ", process " + std::to_string(holder->pid);
        return "running (" + who + ")";
    }
    if (status) {
        if (const auto stopped = text::value_of(*status, key::kStopped))
            return "not running (stopped " + *stopped + ")";
        if (const auto started = text::value_of(*status, key::kStarted))
            return "not running (ended without stopping; started " + *started + ", process " +
                   text::value_of(*status, key::kPid).value_or("?") + ")";
    }
    return "not running";
}

std::string cell(std::int32_t count) { return count < 0 ? "???" : std::to_string(count); }

void print_counts(const std::filesystem::path& folder, const std::string& stem,
                  const model::DateTime& t) {
    const app::YearMonth month{t.year, t.month};
    const std::string label = "Month " + month.month_text() + "/" + month.year_text();
    const auto file =
        folder / "vesk" / data::monthly_file_name(stem, month.month_text(), month.year_text());
    if (!file_exists(file)) {
        line(label, "no monthly count file yet (" + file.string() + ")");
        return;
    }
    data::MonthMatrix m;
    m.clear();
    try {
        data::read_monthly_file(file, m);
    } catch (const std::exception& e) {
        line(label, std::string("unreadable: ") + e.what());
        return;
    }
    long total = 0;
    int days = 0;
    for (int d = 1; d <= data::kDays; ++d) {
        bool any = false;
        for (int h = 0; h < data::kHours; ++h) {
            if (m.at(d, h) > 0) total += m.at(d, h);
            any = any || m.at(d, h) > 0;
        }
        days += any;
    }
    line(label, std::to_string(total) + " meteors, " + std::to_string(days) +
                    (days == 1 ? " day" : " days") + " with data (" + file.filename().string() +
                    ")");
    std::string today;
    for (int h = 0; h <= t.hour; ++h)
        today += (h ? " " : "") + std::to_string(h) + "h:" + cell(m.at(t.day, h));
    line("Today (" + std::to_string(t.day) + ")", today);
    const data::EmptyHours empty = data::empty_hours(m, t.day, t.hour);
    const std::string of_today = " of the " + std::to_string(t.hour) + " finished hours today";
    line("Without meteors", std::to_string(empty.without_meteors) + of_today + " (counted 0)");
    line("Without data",
         std::to_string(empty.without_data) + of_today + " (no count, ??? in the file)");
}

void status(const StatusArgs& args, const CommonOptions& common) {
    const std::filesystem::path workdir = common.workdir;
    std::error_code ec;
    if (!std::filesystem::is_directory(workdir, ec))
        throw std::runtime_error("Working folder " + common.workdir + " does not exist");
    app::Settings settings;
    std::filesystem::path folder = workdir;
    if (file_exists(workdir / "COLOR.INI")) {
        settings = app::load_settings(workdir / "COLOR.INI", settings);
        if (std::filesystem::is_directory(settings.working_folder, ec))
            folder = settings.working_folder;
    }
    const app::ProgramOptions options =
        app::load_program_options(folder / app::kProgramOptionsFile);
    const std::string stem = file_exists(folder / "OBSERVER.INI")
                                 ? app::load_observer(folder / "OBSERVER.INI").name_for_files
                                 : "Name";
    const auto status = app::read_live_status(folder / app::kLiveStatusFile);
    const auto holder = app::live_lock_holder(folder);

    line("Working folder", folder.string());
    const std::string source = text::trim(settings.live_source);
    line("Live source", source.empty() || options.live_file.empty()
                            ? "no live mode"
                            : source + ", " + options.live_file);
    line("Live mode", live_mode_text(holder, status));
    line("Last refresh", event_text(status, key::kRefreshTime, key::kRefreshResult));
    line("Last picture", event_text(status, key::kPictureTime, key::kPicture));
    line("Last upload", event_text(status, key::kUploadTime, key::kUploadResult));
    const model::ComputerClock clock;
    const model::DateTime t =
        args.at.empty() ? (options.clock_ut ? clock.now_ut() : clock.now()) : parse_at(args.at);
    print_counts(folder, stem, t);
    std::cout << std::flush;
}

}  // namespace

void add_status_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<StatusArgs>();
    auto* sub = app.add_subcommand(
        "status",
        "Print the station at a glance: the live source, whether live mode runs (and which "
        "process), the last refresh, HROFFT picture and upload, and the current month's counts "
        "so far with today's hours");
    sub->add_option("--at", args->at,
                    "Show the counts of the month, day and hour of this time (YYYY-MM-DDThh:mm, "
                    "read as the program's clock) instead of now");
    sub->add_option("--workdir", common.workdir, "The working folder (default: .)");
    sub->callback([args, &common] { status(*args, common); });
}

}  // namespace skyquilt::cli
