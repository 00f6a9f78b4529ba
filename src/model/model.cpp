// The model's construction, the timer dispatch, the open-dialog answers and the pieces every
// subsystem shares (messages, the clock).
#include "model/model.hpp"

#include <cstdio>

#include "core/app/zero_padded.hpp"
#include "core/version.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::model {

Model::Model(Ports ports, std::filesystem::path start_folder, ModelOptions options)
    : shell(*this),
      station(*this),
      month(*this),
      chart(*this),
      vesk(*this),
      internet(*this),
      links(*this),
      live(*this),
      rollover(*this),
      hrofft(*this),
      guard(*this),
      ports_(ports),
      options_(std::move(options)) {
    state_.program.start_folder = std::move(start_folder);
    state_.program.settings.working_folder = state_.program.start_folder.string();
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
    if (name == "timer_go") {
        station.timer_goTimer();
    } else if (name == "no_name_timer") {
        station.no_name_timerTimer();
    } else if (name == "timer_update_manalyzer") {
        live.timer_update_manalyzerTimer();
    } else if (name == "Timer_update_msd") {
        live.Timer_update_msdTimer();
    } else if (name == "Timer_update_spectrum_lab") {
        live.Timer_update_spectrum_labTimer();
    } else if (name == "Timer_update_meteorv8") {
        live.Timer_update_meteorv8Timer();
    } else if (name == "Timer_live_hrofft") {
        hrofft.Timer_live_hrofftTimer();
    } else if (name == "timer_update_vesk_live") {
        vesk.timer_update_vesk_liveTimer();
    } else if (name == "Timer_transfer") {
        internet.Timer_transferTimer();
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

void Subsystem::inform(const std::string& text, bool modal) {
    ui().message(Message{text, MessageKind::Information, modal});
}

void Subsystem::note(const std::string& text) {
    ui().message(Message{text, MessageKind::Note, false});
}

void Subsystem::report_error(const std::string& text) {
    ui().message(Message{text, MessageKind::Error, false});
}

DateTime Subsystem::now() { return program().options.clock_ut ? clock().now_ut() : clock().now(); }

void Subsystem::read_clock_numbers() { program().date.now = now(); }

void Subsystem::read_clock() {
    read_clock_numbers();
    DateFields& d = program().date;
    d.day_text = app::zero_padded(d.now.day, 2);
    d.month_text = app::zero_padded(d.now.month, 2);
    d.year_text = app::zero_padded(d.now.year, 4);
    d.year2_text = app::zero_padded(d.now.year % 100, 2);
}

std::filesystem::path Subsystem::working_path(const std::string& name) {
    return program().working_folder() / name;
}

}  // namespace skyquilt::model
