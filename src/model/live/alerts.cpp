// The live run's alerts by e-mail.
#include "model/live/alerts.hpp"

#include <array>
#include <cstdio>
#include <system_error>

#include "core/alert/alert_texts.hpp"
#include "core/alert/month_summary.hpp"
#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/station/event_log.hpp"
#include "core/time/time_text.hpp"
#include "core/upload/upload_settings.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/mailer.hpp"
#include "model/model_options.hpp"
#include "model/scheduler.hpp"
#include "model/transfers/transfers.hpp"

namespace skyquilt::model::live {

namespace {

// Turns the settings' hours between mails into the milliseconds the book compares.
constexpr std::int64_t kHourMs = 3600000;
// How often the station folder is tried for a write: a probe file made and removed.
constexpr int kWriteProbeMinutes = 10;

// Whole megabytes, rounded down: 1.9 MB of free space reads "1 MB".
std::string mb_text(std::uintmax_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

}  // namespace

bool Alerts::load_settings() {
    const auto file = working_path(alert::kAlertSettingsFileName);
    std::error_code ec;
    // A file that cannot be stamped gives no time, so a missing ALERT.INI is tried once and then
    // not again until it appears.
    const auto time = std::filesystem::last_write_time(file, ec);
    const std::optional<std::filesystem::file_time_type> stamp =
        ec ? std::nullopt : std::optional(time);
    // An unchanged stamp reuses the settings already read; the file is parsed again only after it
    // is written.
    if (settings_loaded_ && stamp == settings_time_) return alert::alerts_set(settings_);
    try {
        settings_ = alert::load_alert_settings(file);
        settings_problem_.clear();
    } catch (const std::exception& e) {
        // Kept as they were; said once.
        if (settings_problem_ != e.what()) report_error(e.what());
        settings_problem_ = e.what();
    }
    settings_loaded_ = true;
    settings_time_ = stamp;
    return alert::alerts_set(settings_);
}

std::string Alerts::clock_text(std::int64_t naive) {
    const app::DateTime t = from_naive_ms(naive);
    char text[32];
    // The % 100 keeps each field within two digits.
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour % 100, t.minute % 100);
    return std::string(text) + (program().options.clock_ut ? " UT" : " local time");
}

std::string Alerts::when_text(std::int64_t naive) {
    const app::DateTime t = from_naive_ms(naive);
    char text[32];
    // For example "2019-03-07 14:05 UT", or "local time" in place of "UT".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d ", t.year % 10000, t.month % 100, t.day % 100);
    return text + clock_text(naive);
}

void Alerts::minute_step(int minute) {
    // The settings come first: with alerts not set, no disk check, mail or summary happens. The
    // disk is looked at before the due mails go, so a disk condition set this minute can be mailed
    // in the same minute.
    if (!load_settings()) return;
    check_disk(minute);
    send_due();
    summary_step();
}

void Alerts::check_disk(int minute) {
    const std::filesystem::path folder = program().working_folder();
    std::optional<std::string> problem;
    // The write probe runs every tenth minute, and every minute while the disk condition is on, so
    // that its end is seen soon.
    if (minute % kWriteProbeMinutes == 0 || book().on(alert::Condition::Disk))
        problem = app::write_problem(folder);
    // A folder that cannot be written keeps the condition on without the free space being looked
    // at.
    if (problem) {
        book().set(
            alert::Condition::Disk, true,
            "the station folder " + app::path_text(folder) + " cannot be written: " + *problem);
        return;
    }
    std::error_code ec;
    const auto space = std::filesystem::space(folder, ec);
    // When the free space cannot be read, the condition stays as it was.
    if (ec) return;
    // For example a disk_mb of 500 gives 524288000 bytes.
    const std::uintmax_t limit = static_cast<std::uintmax_t>(settings_.disk_mb) * 1024 * 1024;
    if (space.available < limit)
        book().set(alert::Condition::Disk, true,
                   "the disk of " + app::path_text(folder) + " has " + mb_text(space.available) +
                       " free (the alert is below " + std::to_string(settings_.disk_mb) + " MB)");
    else
        book().set(alert::Condition::Disk, false,
                   "the disk of " + app::path_text(folder) + " has " + mb_text(space.available) +
                       " free again, and the station folder can be written");
}

void Alerts::silence(bool on, const std::string& text) {
    book().set(alert::Condition::Silence, on, text);
}

int Alerts::slots_before_alert() {
    if (settings_.upload_slots > 0) return settings_.upload_slots;
    // Every slot of 6 hours.
    const auto& p = window().internet;
    // With no count in the settings: 36 ten-minute slots, 6 hourly ones, or 1 slot of any other
    // period.
    if (p.ftp_10mn.checked) return 36;
    if (p.ftp_hourly.checked) return 6;
    return 1;
}

void Alerts::upload_ended(bool done, const std::string& reason, bool slot_own) {
    const std::int64_t now_ms = naive_ms(now());
    if (done) {
        // An alert said this run ends with the count and the time of the first abort.
        if (aborted_slots_ > 0)
            book().set(alert::Condition::Uploads, false,
                       "uploads done again at " + clock_text(now_ms) + ", after " +
                           std::to_string(aborted_slots_) + " aborted since " +
                           clock_text(first_abort_));
        else if (book().on(alert::Condition::Uploads))  // told by an earlier run
            book().set(alert::Condition::Uploads, false,
                       "uploads done again at " + clock_text(now_ms));
        // A success ends the run of aborted slots whether or not a mail went.
        aborted_slots_ = 0;
        return;
    }
    last_reason_ = reason;
    // Only the slot's own upload adds to the count; a month sent after it only updates the last
    // reason.
    if (slot_own) {
        if (aborted_slots_ == 0) first_abort_ = now_ms;
        ++aborted_slots_;
    }
    // Read here too, so upload_slots is current when an upload ends between minute steps.
    load_settings();
    // For example hourly uploads with no count set: the sixth aborted slot in a row turns the
    // alert on, and each later one sets it again with the new count.
    if (aborted_slots_ >= slots_before_alert())
        book().set(alert::Condition::Uploads, true,
                   "uploads aborted at " + std::to_string(aborted_slots_) +
                       (aborted_slots_ == 1 ? " slot" : " slots in a row") + " since " +
                       clock_text(first_abort_) + "; the last: " + last_reason_);
}

void Alerts::source_shrank(const std::string& warning) {
    shrink_ = warning;
    // Passes the current refresh problem back in, so a change to the gap never clears a refresh
    // failure.
    refreshed(refresh_problem_.empty(), refresh_problem_);
}

void Alerts::refreshed(bool ok, const std::string& detail) {
    refresh_problem_ = ok ? "" : detail;
    // On while either problem holds; the text gives the refresh failure first, then the gap, then
    // the all-clear.
    const bool on = !shrink_.empty() || !refresh_problem_.empty();
    const std::string& source = program().settings.live_source;
    book().set(alert::Condition::Source, on,
               !refresh_problem_.empty()
                   ? "the refresh of " + source + " failed: " + refresh_problem_
               : !shrink_.empty() ? shrink_
                                  : "the source " + source + " gives all its hours again");
}

void Alerts::set_condition(alert::Condition c, bool on, const std::string& text) {
    book().set(c, on, text);
}

void Alerts::was_down(const std::string& from, const std::string& to) {
    if (!load_settings()) return;
    const std::int64_t now_ms = naive_ms(now());
    ui().event("alert", "down from " + from + " to " + to);
    send(alert::down_mail(
        {alert::station_title(program().observer), when_text(now_ms), page_address_}, from, to));
}

void Alerts::send_due() {
    const std::int64_t now_ms = naive_ms(now());
    // The book decides which conditions are due, with at least hours_between hours between mails
    // on one condition.
    const auto notices = book().due(now_ms, settings_.hours_between * kHourMs);
    for (const alert::Notice& n : notices) {
        ui().event("alert", std::string(alert::condition_name(n.condition)) +
                                (n.on ? " on " : " off ") + n.text);
        send(alert::condition_mail(
            {alert::station_title(program().observer), when_text(now_ms), page_address_}, n));
    }
}

void Alerts::send(alert::Mail mail) {
    // A simulated month must not reach the keeper's mailbox unless asked, as its uploads.
    if (options().uploads_to_this_machine_only && !upload::is_loopback_server(settings_.server)) {
        if (!skip_said_) ui().event("mail", "skipped simulated run");
        skip_said_ = true;
        return;
    }
    // With no mailer the mail is dropped.
    if (!mailer()) return;
    mailer()->send(settings_, std::move(mail));
}

alert::ConditionBook& Alerts::book() {
    // The log is read once, at the first use, before any condition is set or asked.
    if (!told_restored_) {
        told_restored_ = true;
        restore_told();
    }
    return book_;
}

void Alerts::restore_told() {
    // Enough lines for days of a busy log; a condition told longer ago may be told once more.
    constexpr std::size_t kLinesLooked = 2000;
    const app::DateTime t = from_naive_ms(naive_ms(now()));
    std::array<bool, static_cast<std::size_t>(alert::Condition::Count)> seen{};
    // Newest first: "YYYY-MM-DD hh:mm:ss alert NAME on|off TEXT".
    for (const std::string& line :
         app::latest_events(program().working_folder(), {t.year, t.month}, kLinesLooked, 1)) {
        // Lines of other events, and lines too short to hold a stamp, are passed over.
        if (app::event_name(line) != "alert" || line.size() < 20) continue;
        // The stamp to the minute, as a command line types it.
        std::string minute = line.substr(0, 16);
        // "YYYY-MM-DD hh:mm" becomes "YYYY-MM-DDThh:mm".
        minute[10] = 'T';
        const auto at = app::parse_minute(minute);
        // What follows "alert ": the condition's name, then "on" or "off".
        const std::string details = line.substr(std::min(line.size(), std::size_t{26}));
        if (!at) continue;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const auto c = static_cast<alert::Condition>(i);
            const std::string name = alert::condition_name(c);
            // The lines come newest first, so only each condition's latest line counts; the name
            // must be followed by a space, so one name cannot match a longer one.
            if (seen[i] || details.rfind(name + " ", 0) != 0) continue;
            seen[i] = true;
            // The condition is restored as on when "on " follows its name, off otherwise, with the
            // time it was told.
            book_.restore(c, details.compare(name.size() + 1, 3, "on ") == 0, naive_ms(*at));
        }
    }
}

void Alerts::summary_step() {
    if (!settings_.month_summary) return;
    const app::DateTime t = from_naive_ms(naive_ms(now()));
    const app::YearMonth now_month{t.year, t.month};
    // In January the month ended is December of the year before.
    const app::YearMonth ended =
        t.month == 1 ? app::YearMonth{t.year - 1, 12} : app::YearMonth{t.year, t.month - 1};
    // For example February 2020 gives 2020 * 12 + 2 = 24242.
    const int key = ended.year * 12 + ended.month;
    // Before 02:00 on the first day the key is not settled, so the check is made again at a later
    // minute; once it is settled, later minutes of the run return here.
    if (summary_checked_ == key || (t.day == 1 && t.hour < 2)) return;
    summary_checked_ = key;
    // The key is settled before this, so a summary that fails to send is not tried again in this
    // run.
    if (summary_sent(ended, now_month)) return;
    send_summary(ended);
}

bool Alerts::summary_sent(app::YearMonth ended, app::YearMonth now_month) {
    const std::string month = ended.month_text() + "/" + ended.year_text();
    // The summary is sent in the month after the one it sums up, so that month's log is searched.
    const auto log = app::event_log_file(program().working_folder(), now_month);
    bool sent = false;
    std::error_code ec;
    if (!std::filesystem::exists(log, ec)) return false;
    try {
        text::for_each_line(log, [&](std::string_view line) {
            const std::string l(line);
            if (app::event_name(l) == "summary" && l.find(" summary " + month) != std::string::npos)
                sent = true;
            // Returning false stops the reading at the first match.
            return !sent;
        });
    } catch (const std::exception& e) {
        report_error(e.what());
        return true;  // not known: better no summary than one every start
    }
    return sent;
}

void Alerts::send_summary(app::YearMonth ended) {
    const std::string month = ended.month_text() + "/" + ended.year_text();
    std::error_code ec;
    // Without the month's count file there is nothing to sum; this is said in the event log and no
    // mail goes.
    if (!std::filesystem::exists(live_cycle().file_of_month(ended), ec)) {
        ui().event("summary", month + " not sent: the month has no monthly count file");
        return;
    }
    try {
        const data::MonthFiles files = transfers().files_with_charts(ended);
        data::MonthMatrix matrix;
        // The matrix is cleared so that hours missing from the file read as empty.
        matrix.clear();
        data::read_monthly_file(files.count_file, matrix);
        const auto summary = alert::summarise_month(
            ended, matrix, alert::tally_uploads(program().working_folder(), ended));
        std::optional<alert::Attachment> chart;
        try {
            chart = alert::Attachment{app::path_text(files.monthly_jpeg.filename()), "image/jpeg",
                                      text::read_file(files.monthly_jpeg)};
        } catch (const std::exception& e) {
            report_error(e.what());  // the summary goes without its chart
        }
        const std::int64_t now_ms = naive_ms(now());
        ui().event("summary", month + " " + std::to_string(summary.meteors) + " meteors, " +
                                  std::to_string(summary.hours - summary.counted) +
                                  " hours without data");
        send(alert::summary_mail(
            {alert::station_title(program().observer), when_text(now_ms), page_address_}, summary,
            std::move(chart)));
    } catch (const std::exception& e) {
        ui().event("summary", month + " not sent: " + std::string(e.what()));
        report_error(e.what());
    }
}

void Alerts::send_test(const alert::AlertSettings& settings) {
    const std::int64_t now_ms = naive_ms(now());
    // The settings passed in are used, not those of ALERT.INI, and the simulated-run skip in send
    // is bypassed.
    alert::Mail mail = alert::test_mail(
        {alert::station_title(program().observer), when_text(now_ms), page_address_});
    // The subject is kept to pick out this mail's report from the others.
    test_subject_ = mail.subject;
    if (!mailer()) {
        report_error("Test mail not sent: no mail thread in this program");
        return;
    }
    mailer()->send(settings, std::move(mail));
}

void Alerts::mail_reported(const alert::MailReport& report) {
    // The test's outcome is shown in the ftp_file text and a message, not in the event log.
    if (!test_subject_.empty() && report.subject == test_subject_) {
        test_subject_.clear();
        auto& verdict = window().internet.ftp_file.text;
        if (report.result.sent) {
            verdict = "Test mail sent: " + report.result.last_answer;
            inform(verdict);
        } else {
            verdict = "Test mail not sent: " + report.result.reason;
            report_error(verdict);
        }
        return;
    }
    if (report.result.sent) {
        mail_failing_ = false;
        ui().event("mail",
                   "sent " + report.subject + " (server: " + report.result.last_answer + ")");
        return;
    }
    // Mails cut short when live mode stops are neither logged nor counted as a failure.
    if (report.result.reason == "Mail not sent: live mode stops") return;
    // Said once: the mails wait and go with the next one.
    if (mail_failing_) return;
    // Cleared only by a mail that is sent, so a long failure is logged once.
    mail_failing_ = true;
    ui().event("mail",
               "failed " + report.result.reason + " (kept; tried again with the next mail)");
}

}  // namespace skyquilt::model::live
