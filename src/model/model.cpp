// The model's construction, the timer dispatch, the open-dialog answers and the pieces every
// subsystem shares (messages, the clock).
#include "model/model.hpp"

#include <cstdio>

#include "core/platform/os_file.hpp"
#include "core/version.hpp"
#include "model/live_source_kind.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::model {

Model::Model(Ports ports, std::filesystem::path start_folder, ModelOptions options)
    : shell(*this),
      station(*this),
      month(*this),
      chart(*this),
      vesk(*this),
      internet(*this),
      transfers(*this),
      links(*this),
      cycle(*this),
      live(*this),
      catch_up(*this),
      rollover(*this),
      hrofft(*this),
      guard(*this),
      alerts(*this),
      ports_(ports),
      options_(std::move(options)) {
    state_.program.start_folder = std::move(start_folder);
    state_.program.settings.working_folder = app::path_text(state_.program.start_folder);
    state_.program.settings.source_folder = state_.program.settings.working_folder;
    state_.window.title = std::string(kProgramName) + " v " + kVersion;
    links.set_menu_captions();
}

void Model::timer_fired(std::string_view name) {
    // A tick that was already on its way when its timer was stopped must not run: a one-shot
    // timer that reports a message would otherwise show it twice.
    bool enabled = false;
    visit_timers(state_.window.timers, [&](std::string_view n, const Timer& t) {
        if (n == name) enabled = t.enabled;
    });
    if (!enabled) return;
    const live::LiveGuard::Batch batch(guard);
    // The end of start-up answers the user's opening of the window; every other timer
    // (the live ticks, the upload slot) runs whether or not anybody is there.
    std::optional<UnattendedScope> unattended;
    if (name != "timer_go" && name != "no_name_timer") unattended.emplace(*this);
    if (const LiveSourceKind* kind = live_source_by_timer(name)) {
        kind->tick(*this);
        cycle.check_silence();
        guard.ticked();
    } else if (name == "timer_go") {
        station.timer_goTimer();
    } else if (name == "no_name_timer") {
        station.no_name_timerTimer();
    } else if (name == "Timer_transfer") {
        transfers.timer_fired();
    }
}

void Model::request_open_file(
    const OpenFileRequest& request,
    std::function<void(const std::optional<std::filesystem::path>&)> answer) {
    // A new dialog replaces one that was never answered.
    open_file_answer_ = std::move(answer);
    ports_.ui.request_open_file(request);
}

void Model::answer_open_file(const std::optional<std::filesystem::path>& chosen) {
    if (!open_file_answer_) return;
    auto answer = std::move(open_file_answer_);
    open_file_answer_ = nullptr;
    answer(chosen);
}

}  // namespace skyquilt::model
