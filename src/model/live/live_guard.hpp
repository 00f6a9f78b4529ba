// The live process's marks on its working folder: the live lock (one live cycle per folder),
// the live file that lets live mode resume without a dialog, and the live status file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/station/live_lock.hpp"
#include "core/text/key_values.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::live {

class LiveGuard : public Subsystem {
  public:
    explicit LiveGuard(Model& model) : Subsystem(model) {}

    // Before a live start's dialog: false, with the refusal reported, when another process
    // runs live mode on the working folder.
    bool may_start();
    // At a live start, before anything changes: takes the live lock (kept while already
    // held); false, with the refusal reported, when another process holds it.
    bool take();
    bool held() const { return static_cast<bool>(lock_); }
    // Live mode ends (the window closes, the command-line run stops, a file is opened for
    // viewing): the status says so and the lock goes.
    void release();
    // "Stop live mode" in the window: the live timers stop, the settings are saved, the stop
    // is recorded for `status` and the lock goes; the menus offer a new live start. An upload
    // under way ends and reports as usual. Nothing to do when live mode does not run.
    void StopLive1Click();

    // Live mode started on `chosen`: SKYQUILT.INI keeps it for a resume (COLOR.INI already
    // keeps the source and its folder), and a fresh status is written.
    void started(const std::filesystem::path& chosen);
    // Opening a file for viewing ends live mode: nothing is left to resume.
    void forget_start();

    // The live events the status file keeps; each rewrites it while the lock is held.
    void refreshed(bool ok, const std::string& detail);
    void picture(const std::string& name);
    void uploaded(bool done, const std::string& detail);
    // What the source no longer gives; empty once it gives it again.
    void source_warning(const std::string& warning);
    // A live tick completed: the status's "last tick" is renewed every kTickEvery minutes (not
    // at each tick, which would rewrite the file every second).
    void ticked();
    static constexpr int kTickEveryMinutes = 10;

    // The status file written once at the end of a batch (a timer's tick), however many
    // events the tick had.
    class Batch {
      public:
        explicit Batch(LiveGuard& guard) : guard_(guard) { ++guard_.batch_depth_; }
        ~Batch() {
            if (--guard_.batch_depth_ == 0) guard_.flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        LiveGuard& guard_;
    };

  private:
    void set(const std::string& key, const std::string& value);
    void write_status();
    void flush();
    std::string stamp();

    std::unique_ptr<app::LiveLock> lock_;
    text::KeyValues status_;
    bool status_problem_reported_ = false;
    int batch_depth_ = 0;
    bool status_changed_ = false;                  // in a batch, since the status file was written
    std::optional<std::int64_t> tick_written_ms_;  // the last tick the status holds
};

}  // namespace skyquilt::model::live
