// skyquilt-cli serve: the station page for a browser, beside a live run or on its own, until
// a stop is asked (SIGINT or SIGTERM; Ctrl-C, Ctrl-Break or the console's closing). Each minute
// it looks whether the live run hangs, which the hung process cannot tell itself, and mails
// the keeper when ALERT.INI sets the alerts.
#include <iostream>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "cli/commands/live_loop.hpp"
#include "core/alert/alert_settings.hpp"
#include "core/alert/alert_texts.hpp"
#include "core/alert/mail_worker.hpp"
#include "core/platform/stop_request.hpp"
#include "core/station/observer.hpp"
#include "core/text/printable.hpp"
#include "core/time/calendar.hpp"
#include "core/time/time_text.hpp"
#include "report/hung_watch.hpp"
#include "report/station_server.hpp"

namespace skyquilt::cli {

namespace {

constexpr std::chrono::minutes kLookEvery{1};
constexpr std::int64_t kHourMs = 3600000;

// The station clock's time in milliseconds, for the alerts' spacing.
std::int64_t ms_of(const app::DateTime& t) {
    const auto day = static_cast<std::int64_t>(app::mjd_from_date(t.day, t.month, t.year, 0.0));
    return ((day * 24 + t.hour) * 60 + t.minute) * 60000;
}

// The hang told to the keeper by mail, as live mode tells its own conditions: once when it
// begins and once when it ends, at most once in ALERT.INI's hours.
class HangMail {
  public:
    HangMail(std::filesystem::path workdir, std::string page)
        : workdir_(std::move(workdir)), page_(std::move(page)) {}

    void changed(const report::HungWatch::Change& change) {
        book_.set(alert::Condition::Hung, change.hung, change.text);
    }

    void step(const app::DateTime& now) {
        if (worker_)
            for (const auto& report : worker_->take_reports())
                std::cout << app::event_stamp(now) << " mail "
                          << text::printable(report.result.sent ? "sent " + report.subject
                                                                : "failed " + report.result.reason)
                          << std::endl;
        alert::AlertSettings settings;
        app::Observer observer;
        try {
            settings = alert::load_alert_settings(workdir_ / alert::kAlertSettingsFileName);
            observer = app::load_observer(workdir_ / app::station_file::kObserver);
            problem_.clear();
        } catch (const std::exception& e) {
            // Said once; the hang waits in the book for the settings to be readable.
            if (problem_ != e.what())
                std::cerr << "skyquilt-cli: " << text::printable(e.what()) << std::endl;
            problem_ = e.what();
            return;
        }
        if (!alert::alerts_set(settings)) return;
        const auto notices = book_.due(ms_of(now), settings.hours_between * kHourMs);
        const std::string when = app::minute_stamp(now);
        for (const alert::Notice& n : notices) {
            std::cout << app::event_stamp(now) << " alert hung " << (n.on ? "on " : "off ")
                      << text::printable(n.text) << std::endl;
            // The mail thread only for a station that mails.
            if (!worker_) worker_ = std::make_unique<alert::MailWorker>(app::notify_wake);
            worker_->send(settings,
                          alert::condition_mail({alert::station_title(observer), when, page_}, n));
        }
    }

  private:
    std::filesystem::path workdir_;
    std::string page_;
    alert::ConditionBook book_;
    std::string problem_;
    // Wakes the loop when a mail's report is ready.
    std::unique_ptr<alert::MailWorker> worker_;
};

// One line on stdout (the journal under systemd) when a hang begins or ends.
void look_for_hang(report::HungWatch& watch, HangMail& mail, const std::filesystem::path& workdir,
                   const std::string& at) {
    try {
        const report::Station station = report::open_station(workdir);
        const app::DateTime now = report::station_time(station, at);
        if (const auto change = watch.look(station, now)) {
            std::cout << app::event_stamp(now) << (change->hung ? " hung " : " hung-end ")
                      << text::printable(change->text) << std::endl;
            mail.changed(*change);
        }
        mail.step(now);
    } catch (const std::exception& e) {
        // A folder unreadable for a moment: the page says why; the next look tries again.
        std::cerr << "skyquilt-cli: " << text::printable(e.what()) << std::endl;
    }
}

}  // namespace

void run_serve(const ServeArgs& args, const CommonOptions& common) {
    const app::StationFolder station = station_folder(common);
    // Blocked before the server's threads start, so that only this thread takes the signal.
    block_stop_signals();
    const auto server =
        report::open_station_server(station.root(), args.listen, args.at, std::cout);
    report::HungWatch watch;
    HangMail mail(station.root(), server->address());
    do {
        look_for_hang(watch, mail, station.root(), args.at);
    } while (app::wait_for_stop_or_wake(kLookEvery) != app::Woken::stop);
    server->stop();
}

}  // namespace skyquilt::cli
