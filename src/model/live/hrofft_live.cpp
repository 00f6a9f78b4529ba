// HROFFT live mode: following HROFFT's ten-minute pictures.
#include "model/live/hrofft_live.hpp"

#include <cctype>
#include <system_error>
#include <utility>

#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/month_run.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/platform/os_file.hpp"
#include "core/time/calendar.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/live_guard.hpp"
#include "model/live/rollover.hpp"
#include "model/live_source_kind.hpp"
#include "model/model_options.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/shell.hpp"
#include "model/transfers/transfers.hpp"

namespace skyquilt::model::live {

namespace {

constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};
// The clock is set back by 0.0065 day (9.36 minutes), so that a picture is looked for once
// HROFFT has had time to write it.
constexpr double kShiftDays = 0.0065;

bool two_digits_at(std::string_view path, int k) {
    const std::string_view f = hrofft::field_from_end(path, k);
    return f.size() == 2 && std::isdigit(static_cast<unsigned char>(f[0])) &&
           std::isdigit(static_cast<unsigned char>(f[1]));
}

bool is_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::optional<std::filesystem::path> find_picture(const std::string& expected) {
    if (is_file(expected)) return std::filesystem::path(expected);
    if (expected.size() < 4) return std::nullopt;
    // A case-sensitive disk: ".PNG" in any letter case.
    std::string name = expected;
    const std::size_t at = name.size() - 3;
    for (int variant = 0; variant < 8; ++variant) {
        for (int i = 0; i < 3; ++i) {
            const char c = "png"[i];
            name[at + i] = (variant >> i) & 1 ? c : static_cast<char>(std::toupper(c));
        }
        if (is_file(name)) return std::filesystem::path(name);
    }
    return std::nullopt;
}

// ---- Start ----------------------------------------------------------------------------

void HrofftLive::HROFFT1Click() {
    handle([&] {
        if (!live_guard().may_start()) return;
        if (!shell().is_process_running("HROFFT100f.exe") &&
            !std::exchange(program().hrofft_reminder_given, true))
            inform(options().headless
                       ? std::string("Run HROFFT before !\r\n\r\nIts pictures are taken from "
                                     "the folder of the file given")
                       : "Run HROFFT before !\r\n\r\nIts pictures are taken from the folder "
                         "chosen next; the dialog opens in " +
                             program().settings.source_folder);
        shell().refresh_os_name();
        read_clock();
        live_cycle().name_month_files();
        const auto& d = program().date;
        const std::string pattern = "*" + d.year2_text + d.month_text + "*.PNG";
        OpenFileRequest request{OpenDialog::Openpng, "HROFFT pictures (" + pattern + ")", pattern,
                                program().settings.source_folder};
        request_open_file(request, [this](const auto& chosen) { start_chosen(chosen); });
    });
}

void HrofftLive::start_chosen(const std::optional<std::filesystem::path>& chosen) {
    if (chosen) {
        // A name without the picture's hour and minute cannot be followed: nothing starts.
        const std::string path = app::path_text(*chosen);
        if (!two_digits_at(path, 5) || !two_digits_at(path, 7)) {
            handle([&] {
                report_error("\"" + app::path_text(chosen->filename()) +
                             "\" is not an HROFFT picture name: its hour and minute are not "
                             "digits (expected a name ending in YYMMDDhhmm.PNG)");
            });
            return;
        }
    }
    // A cancelled dialog still starts the timer, on the pictures named before.
    if (!live_guard().take()) return;
    if (chosen) handle([&] { begin_live(*chosen); });
    handle([&] {
        chart_view().save_upload_image();
        // One upload at every start, whatever the period: the server gets the month at once.
        transfers().upload_now();
        window().processbar.position = 0;
        shell().show_page(Page::skyquilt);
        window().timers.Timer_live_hrofft.enabled = true;
        if (chosen) live_guard().started(*chosen);
    });
}

void HrofftLive::begin_live(const std::filesystem::path& chosen) {
    auto& live = live_cycle();
    auto& state = program().live.hrofft;
    window().processing_panel.visible = true;
    window().chart.Label11.visible = false;
    window().chart.ComboBox1.enabled = false;
    window().chart.ComboBox2.enabled = false;
    live.show_banner(std::string(live_source_by_cli_name("hrofft")->banner));
    window().processbar.position += 25;
    live.begin(*live_source_by_cli_name("hrofft"), chosen);
    live.set_selectors_to_date();
    state.name_prefix = hrofft::name_prefix(app::path_text(chosen));
    window().hrofft.Image2 = Picture{};
    window().hrofft.Image1 = Picture{working_path("process.png"), {}, {}};
    shell().show_page(Page::HROFFT_tab);
    finish_recorded_month(chosen);
    // A start in a month's first two hours looks for the ended month's late pictures, as the
    // ticks of those hours do.
    look_for_late_pictures();
    if (!analyse_picture_month(chosen)) return;
    window().processbar.position += 25;
    show_today();
    month_data().load_month(live.monthly_file_path());
    window().chart.veskname.text = program().monthly_file_name;
    program().month_in_process = program().date.now.month;
    program().live.silent = false;
    live.note_data_now();
    window().processbar.position += 25;
}

// ---- Tick -----------------------------------------------------------------------------

void HrofftLive::Timer_live_hrofftTimer() {
    handle([&] {
        blink_lamps();
        read_clock_numbers();
        const app::DateTime now = program().date.now;
        live_cycle().minute_step(now.minute);
        if (!expected_name_triggers(now)) return;
        const std::string expected = window().hrofft.Edit_f.text;
        if (const auto picture = find_picture(expected)) {
            ui().event("picture", app::path_text(picture->filename()));
            live_guard().picture(app::path_text(picture->filename()));
            live_cycle().note_data_now();
            process_picture(*picture);
        }
        look_for_late_pictures();
    });
}

void HrofftLive::blink_lamps() {
    Lamp& led1 = window().hrofft.led1;
    Lamp& led2 = window().chart.led2;
    if (led1.fill == kGrey) led1.fill = kRed;
    if (led2.fill == kGrey) {
        led2.fill = kRed;
    } else {
        if (led1.fill == kRed) led1.fill = kGrey;
        if (led2.fill == kRed) led2.fill = kGrey;
    }
}

bool HrofftLive::expected_name_triggers(const app::DateTime& now) {
    auto& state = program().live.hrofft;
    const double mjd = app::mjd_from_date(now.day, now.month, now.year,
                                          app::degrees_from_dms(now.hour, now.minute, 0)) -
                       kShiftDays;
    int day = 0, month = 0, year = 0, h = 0, m = 0;
    double hour = 0, seconds = 0;
    app::date_from_mjd(mjd, day, month, year, hour);
    app::dms_from_degrees(hour, h, m, seconds);
    int mm = m - 1;
    if (mm < 0) mm += 60;
    const std::string expected =
        hrofft::expected_name(state.name_prefix, {year, month, day, h, mm});
    // HROFFT stamps its pictures at minutes 0, 10, ..., 50: the page names only those, never
    // the name of a minute in between, which no picture will ever have.
    if (mm % 10 != 0) return false;
    window().hrofft.Edit_f.text = expected;
    if (expected != state.last_expected_name) state.new_name = true;
    state.last_expected_name = expected;
    if (!state.new_name) return false;
    state.new_name = false;
    return true;
}

std::optional<hrofft::MonthRunResult> HrofftLive::run_month(const std::filesystem::path& picture,
                                                            std::filesystem::path& count_file) {
    auto& state = program().live.hrofft;
    const hrofft::PictureStamp stamp = hrofft::stamp_of(app::path_text(picture));
    const app::DateTime now = program().date.now;
    const int key = month_key({stamp.year, stamp.month});
    const bool ended = key < month_key({now.year, now.month});
    // While the timer follows HROFFT the month's memory knows its pictures: a run looks at
    // the new one (and, for an ended month, at every new name: a picture written late). A
    // start looks at everything, as the pictures may have changed while it was stopped.
    const hrofft::Look look = !window().timers.Timer_live_hrofft.enabled ? hrofft::Look::everything
                              : ended                                    ? hrofft::Look::new_names
                                                                         : hrofft::Look::expected;
    std::erase_if(state.months,
                  [key](const auto& m) { return m.first < key - 1 || m.first > key + 1; });
    hrofft::LiveMonth& memory = state.months[key];
    hrofft::MonthRunRequest request;
    request.picture = picture;
    request.data_folder = working_path("data");
    request.name_for_files = program().observer.name_for_files;
    request.today = stamp.day;
    request.day_done = [this](int day) { window().hrofft.pb1.position = day < 30 ? day : 30; };
    count_file = live_cycle().file_of_month({stamp.year, stamp.month});
    // The level files and the monthly count file are written inside the run, from the day
    // files it holds, under its lock and before its results cache, so that a failed write
    // leaves the cache to try again.
    bool count_file_written = false;
    request.outputs = [&] {
        hrofft::LevelFilesRequest files{working_path("data"), working_path("vesk"), stamp.month,
                                        stamp.year};
        files.live = true;
        count_file_written =
            hrofft::write_level_files(files, program().observer, memory.days(), {}, &state.written)
                .monthly_written;
    };
    hrofft::MonthRunResult result;
    try {
        result = memory.run(request, look);
    } catch (const hrofft::MonthRunError& e) {
        // A day file that cannot be written (a full or read-only disk): nothing is written from
        // it; reported once, and the next picture tries again.
        live_guard().refreshed(false, e.what());
        live_cycle().report_once(e.what());
        return std::nullopt;
    }
    for (const std::string& problem : result.problems)
        if (state.reported.insert(problem).second) report_error(problem);
    program().live.source_problem.clear();
    // An ended month's file that changed (its last picture, or one written late) goes to the
    // server again.
    if (ended && count_file_written) transfers().ended_month_changed({stamp.year, stamp.month});
    state.count_file_written = count_file_written;
    return result;
}

bool HrofftLive::analyse_picture_month(const std::filesystem::path& picture) {
    const hrofft::PictureStamp stamp = hrofft::stamp_of(app::path_text(picture));
    std::filesystem::path count_file;
    const auto result = run_month(picture, count_file);
    if (!result) return false;
    window().hrofft.Image2 = Picture{{}, result->strip_ticks, {}};
    ui().event("write", app::path_text(count_file));
    live_guard().refreshed(true, "wrote " + app::path_text(count_file));
    // The chart and its JPEG are redrawn by the reload that always follows.
    window().hrofft.Image1 = Picture{
        result->last_picture.empty() ? working_path("no_file.png") : result->last_picture, {}, {}};
    if (result->last_picture.empty()) window().hrofft.Image2 = Picture{};
    window().hrofft.pb1.position = 0;
    live_cycle().record("HROFFT", {stamp.year, stamp.month}, 0, app::path_text(picture));
    return true;
}

// The first ticks of a month (its first two hours) look again at the ended month: a picture
// HROFFT wrote after the tick that expected it is counted, and the month's files are
// rewritten and sent again.
void HrofftLive::look_for_late_pictures() {
    const app::DateTime now = program().date.now;
    if (now.day != 1 || now.hour >= 2) return;
    const sources::YearMonth ended = from_month_key(month_key({now.year, now.month}) - 1);
    const auto& prefix = program().live.hrofft.name_prefix;
    if (prefix.empty()) return;
    // Any picture name of the month selects its pictures; the file need not exist.
    const std::string name = hrofft::expected_name(prefix, {ended.year, ended.month, 28, 23, 50});
    // Only a month this station counted: a station started in the new month makes up nothing
    // for the one before.
    std::error_code ec;
    const auto ended_file = live_cycle().file_of_month(ended);
    if (!std::filesystem::exists(ended_file, ec)) return;
    std::filesystem::path count_file;
    run_month(name, count_file);
    window().hrofft.pb1.position = 0;
}

void HrofftLive::finish_recorded_month(const std::filesystem::path& chosen) {
    const auto r = live_cycle().recorded();
    if (!r || !source_feeds(r->source, SourceFeed::pictures) || r->picture.empty()) return;
    const hrofft::PictureStamp stamp = hrofft::stamp_of(app::path_text(chosen));
    if (!app::is_month_before(r->year, r->month, stamp.year, stamp.month)) return;
    analyse_picture_month(r->picture);
}

void HrofftLive::process_picture(const std::filesystem::path& picture) {
    live_cycle().name_month_files();
    if (!analyse_picture_month(picture)) return;
    window().hrofft.Image1 = Picture{picture, {}, {}};
    show_today();
    if (program().date.now.month == program().month_in_process) {
        month_data().load_month(live_cycle().monthly_file_path());
    } else {
        rollover().roll_over_month();
        program().month_in_process = program().date.now.month;
    }
    window().chart.veskname.text = program().monthly_file_name;
    // The month's count file as the data page writes it: the run wrote it in that layout
    // already, so this writes only what the run could not (a rollover's new month).
    const app::DateTime now = program().date.now;
    const bool written = month_data().write_month({now.year, now.month}, program().matrix);
    live_cycle().note_saved(written || program().live.hrofft.count_file_written);
}

// The date texts, the four selectors and the month's names back on today's date.
void HrofftLive::show_today() {
    read_clock();
    live_cycle().set_selectors_to_date();
    program().current_month = true;
    live_cycle().name_month_files();
}

// ---- Rollover -------------------------------------------------------------------------

void HrofftLive::last_picture_of_month() {
    const app::DateTime now = program().date.now;
    if (!expected_name_triggers(now)) return;
    const auto picture = find_picture(window().hrofft.Edit_f.text);
    if (!picture) return;
    ui().event("picture", app::path_text(picture->filename()));
    live_guard().picture(app::path_text(picture->filename()));
    if (!analyse_picture_month(*picture)) return;
    window().hrofft.Image1 = Picture{*picture, {}, {}};
    show_today();
    if (!window().internet.no_internet.checked) live_cycle().arm_upload();
    program().month_in_process = program().date.now.month;
}

void HrofftLive::write_month_files() {
    const app::DateTime now = program().date.now;
    const auto written = hrofft::veskbt_hrofftClick(
        {working_path("data"), working_path("vesk"), now.month, now.year}, program().observer);
    ui().event("write", app::path_text(written.monthly_file));
}

}  // namespace skyquilt::model::live
