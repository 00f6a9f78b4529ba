// The live lock, the resume memory and the live status file of a working folder.
#include "model/live_guard.hpp"

#include <cstdio>
#include <optional>

#include "core/app/live_status.hpp"
#include "core/app/os_file.hpp"
#include "core/app/platform.hpp"
#include "core/app/program_options.hpp"
#include "core/text/file_lock.hpp"
#include "model/model.hpp"

namespace skyquilt::model {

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
    window().menu.StopLive1.present = true;
    return true;
}

void LiveGuard::release() {
    if (!lock_) return;
    if (!status_.empty()) set(key::kStopped, stamp());
    lock_.reset();
    window().menu.StopLive1.present = false;
}

void LiveGuard::started(const std::filesystem::path& chosen) {
    // What this start already did (its first refresh) stays, after who started it.
    text::KeyValues events = std::move(status_);
    status_ = {{key::kSource, program().settings.live_source},
               {key::kPath, chosen.string()},
               {key::kProgram, app::program_name()},
               {key::kPid, std::to_string(app::current_pid())},
               {key::kStarted, stamp()}};
    for (auto& event : events)
        if (!text::value_of(status_, event.first)) status_.push_back(std::move(event));
    write_status();
    try {
        save_live_file(chosen.string());
    } catch (const std::exception& e) {
        report_error(std::string(e.what()) + " (live mode runs, but will not resume by itself)");
    }
}

void LiveGuard::forget_start() {
    release();
    // Nothing to forget in a folder that never ran live mode.
    if (app::load_program_options(working_path(app::kProgramOptionsFile)).live_file.empty()) return;
    save_live_file("");
}

void LiveGuard::refreshed(bool ok, const std::string& detail) {
    set(key::kRefreshTime, stamp());
    set(key::kRefreshResult, (ok ? "ok: " : "failed: ") + detail);
}

void LiveGuard::picture(const std::string& name) {
    set(key::kPictureTime, stamp());
    set(key::kPicture, name);
}

void LiveGuard::uploaded(bool done, const std::string& detail) {
    set(key::kUploadTime, stamp());
    set(key::kUploadResult, (done ? "done: " : "aborted: ") + detail);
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
    write_status();
}

// A status that cannot be written costs only the status: live mode goes on; said once.
void LiveGuard::write_status() {
    try {
        app::write_live_status(working_path(app::kLiveStatusFile), status_);
        status_problem_reported_ = false;
    } catch (const std::exception& e) {
        if (status_problem_reported_) return;
        status_problem_reported_ = true;
        report_error(e.what());
    }
}

std::string LiveGuard::stamp() {
    const DateTime t = now();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// Read, changed and written back under the folder's update lock: the window and a command-
// line run may save SKYQUILT.INI at the same time. The clock chosen for this run only is not
// saved: the file's own setting is kept.
void LiveGuard::save_live_file(const std::string& file) {
    const text::FolderLock lock(program().working_folder());
    const auto path = working_path(app::kProgramOptionsFile);
    app::ProgramOptions options = app::load_program_options(path);
    options.live_file = file;
    app::save_program_options(path, options);
    program().options.live_file = file;
}

}  // namespace skyquilt::model
