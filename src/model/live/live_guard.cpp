// The live lock, the resume memory and the live status file of a working folder.
#include "model/live/live_guard.hpp"

#include <cstdio>
#include <optional>

#include "core/platform/file_lock.hpp"
#include "core/platform/os_file.hpp"
#include "core/platform/platform.hpp"
#include "core/station/live_status.hpp"
#include "core/station/program_options.hpp"
#include "core/time/time_text.hpp"
#include "model/live/alerts.hpp"
#include "model/live/live_cycle.hpp"
#include "model/pages/shell.hpp"
#include "model/pages/station_form.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model::live {

namespace {
namespace key = app::status_key;
}  // namespace

bool LiveGuard::may_start() {
    if (lock_) return true;
    const auto holder = app::live_lock_holder(program().working_folder());
    if (!holder) return true;
    report_error(app::live_refusal_message(*holder));
    return false;
}

bool LiveGuard::take() {
    if (lock_) return true;
    try {
        lock_ = std::make_unique<app::LiveLock>(program().working_folder(), app::program_name());
    } catch (const std::exception& e) {
        // A lock file that cannot be made is refused too: two live cycles could then run.
        report_error(e.what());
        return false;
    }
    status_.clear();
    status_problem_reported_ = false;
    tick_written_ms_.reset();
    window().menu.StopLive1.present = true;
    return true;
}

void LiveGuard::release() {
    if (!lock_) return;
    if (!status_.empty()) set(key::kStopped, stamp());
    flush();  // while the lock is held: the next holder's status is its own
    lock_.reset();
    window().menu.StopLive1.present = false;
}

void LiveGuard::started(const std::filesystem::path& chosen) {
    // What this start already did (its first refresh) stays, after who started it.
    text::KeyValues events = std::move(status_);
    status_ = {{key::kSource, program().settings.live_source},
               {key::kPath, app::path_text(chosen)},
               {key::kProgram, app::program_name()},
               {key::kPid, std::to_string(app::current_pid())},
               {key::kStarted, stamp()}};
    for (auto& event : events)
        if (!text::value_of(status_, event.first)) status_.push_back(std::move(event));
    write_status();
    try {
        live_cycle().record_start(chosen);
    } catch (const std::exception& e) {
        report_error(std::string(e.what()) + " (live mode runs, but will not resume by itself)");
    }
}

void LiveGuard::forget_start() {
    release();
    // Nothing to forget in a folder that never ran live mode.
    live_cycle().record_stop();
}

void LiveGuard::refreshed(bool ok, const std::string& detail) {
    set(key::kRefreshTime, stamp());
    set(key::kRefreshResult, (ok ? "ok: " : "failed: ") + detail);
    alerts().refreshed(ok, detail);
}

void LiveGuard::picture(const std::string& name) {
    set(key::kPictureTime, stamp());
    set(key::kPicture, name);
}

void LiveGuard::uploaded(bool done, const std::string& detail) {
    set(key::kUploadTime, stamp());
    set(key::kUploadResult, (done ? "done: " : "aborted: ") + detail);
}

void LiveGuard::source_warning(const std::string& warning) {
    set(key::kSourceWarning, warning.empty() ? "none" : warning);
}

void LiveGuard::ticked() {
    if (!lock_) return;
    const std::int64_t at = naive_ms(now());
    // A clock set back starts the count again.
    if (tick_written_ms_ && at >= *tick_written_ms_ &&
        at - *tick_written_ms_ < std::int64_t{kTickEveryMinutes} * 60000)
        return;
    tick_written_ms_ = at;
    set(key::kTickTime, stamp());
}

void LiveGuard::set(const std::string& name, const std::string& value) {
    if (!lock_) return;
    bool found = false;
    for (auto& [k, v] : status_) {
        if (k != name) continue;
        v = value;
        found = true;
    }
    if (!found) status_.emplace_back(name, value);
    status_changed_ = true;
    if (batch_depth_ == 0) flush();
}

void LiveGuard::flush() {
    if (!status_changed_) return;
    status_changed_ = false;
    write_status();
}

// A status that cannot be written costs only the status: live mode goes on; said once.
void LiveGuard::write_status() {
    status_changed_ = false;
    try {
        app::write_live_status(working_path(app::kLiveStatusFile), status_);
        status_problem_reported_ = false;
    } catch (const std::exception& e) {
        if (status_problem_reported_) return;
        status_problem_reported_ = true;
        report_error(e.what());
    }
}

std::string LiveGuard::stamp() { return app::event_stamp(now()); }

void LiveGuard::StopLive1Click() {
    handle([&] {
        if (!held()) return;
        live_cycle().stop_live_timers();
        window().timers.Timer_transfer.enabled = false;
        auto& menu = window().menu;
        menu.Live1.present = true;
        menu.OpenVESKFile1.present = true;
        menu.esp.present = false;
        menu.LiveMode.present = false;
        window().chart.led2 = Lamp{};
        // Saved as the command-line run saves them when it stops.
        shell().save_settings();
        shell().save_observer();
        release();
        station_form().show_program_options();  // the clock may change again
        const app::DateTime t = now();
        char at[16];
        std::snprintf(at, sizeof at, "%02d:%02d", t.hour % 100, t.minute % 100);
        window().live_status = "Live " + program().settings.live_source + " stopped at " + at;
        ui().event("stop", program().settings.live_source);
        note("Live mode " + program().settings.live_source +
             " stopped; the Live menu starts it "
             "again");
    });
}

}  // namespace skyquilt::model::live
