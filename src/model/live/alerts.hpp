// The alerts by e-mail of a live run: the conditions the keeper hears of (the station silent,
// uploads aborted slot after slot, a source that shrank or vanished, the station folder's disk
// nearly full or not writable), each mailed once when it starts and once when it clears, no
// condition more than once in the chosen hours; and live mode found, at a resume, to have been
// down. Only when ALERT.INI names an address and a server. The mails go through the Mailer
// port: a tick never waits on the mail server, and a mail that cannot go is said once in the
// event log and tried again with the next one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/alert/alert_settings.hpp"
#include "core/alert/condition_book.hpp"
#include "core/alert/mail_worker.hpp"
#include "core/time/year_month.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::live {

class Mailer;

class Alerts : public Subsystem {
  public:
    explicit Alerts(Model& model) : Subsystem(model) {}

    // At each new minute of a live run: ALERT.INI read again when it changed, the disk looked
    // at, the mails due sent.
    void minute_step(int minute);

    // What the live cycle found. A text says what the condition is, or how it ended.
    void silence(bool on, const std::string& text);
    // An upload's end; `slot_own`: the slot's own upload (not a month sent after it).
    void upload_ended(bool done, const std::string& reason, bool slot_own);
    // The source's gap (hours already counted it no longer gives); empty when it has none.
    void source_shrank(const std::string& warning);
    // A refresh's outcome: a source that vanished or cannot be read fails it.
    void refreshed(bool ok, const std::string& detail);
    // Live mode was found at its start to have been down from `from` to `to` (station clock
    // texts); mailed at once.
    void was_down(const std::string& from, const std::string& to);
    // The station page's address, when it is served beside live mode; said in each mail.
    void set_page_address(std::string address) { page_address_ = std::move(address); }

    // A test mail with `settings` (the window's test button); its outcome comes as a message.
    void send_test(const alert::AlertSettings& settings);

    // The report of a mail, from the Mailer, on the model's thread.
    void mail_reported(const alert::MailReport& report);

    // For a process that watches live mode from outside (`serve`): a condition it found,
    // mailed as the others are. Hook for the hung-run watch.
    void set_condition(alert::Condition c, bool on, const std::string& text);

  private:
    // ALERT.INI as it is now; false when alerts are not set (or the file cannot be read, said
    // once).
    bool load_settings();
    void check_disk(int minute);
    // The month before this one summed up by mail, once, from 02:00 on its next month's first
    // day (its late last hour in); the event log says whether it went already.
    void summary_step();
    // The book, with what earlier runs told restored from the event log at its first use.
    alert::ConditionBook& book();
    void restore_told();
    bool summary_sent(app::YearMonth ended, app::YearMonth now_month);
    void send_summary(app::YearMonth ended);
    void send_due();
    void send(alert::Mail mail);
    std::string when_text(std::int64_t naive);
    std::string clock_text(std::int64_t naive);
    int slots_before_alert();

    alert::AlertSettings settings_;
    bool settings_loaded_ = false;
    std::optional<std::filesystem::file_time_type> settings_time_;
    std::string settings_problem_;
    alert::ConditionBook book_;
    bool told_restored_ = false;
    std::string page_address_;
    // Uploads: the slots aborted in a row, since when, and why the last one was.
    int aborted_slots_ = 0;
    std::int64_t first_abort_ = 0;
    std::string last_reason_;
    // The source: its gap, and a refresh failure.
    std::string shrink_;
    std::string refresh_problem_;
    std::string test_subject_;   // the test mail waiting for its report
    int summary_checked_ = 0;    // the month (year * 12 + month) whose summary is settled
    bool mail_failing_ = false;  // a failure was said; said again only after a mail went
    bool skip_said_ = false;     // a simulated run's mail to another machine was skipped
};

}  // namespace skyquilt::model::live
