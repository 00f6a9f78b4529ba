// The pieces every subsystem shares (messages, the clock, the working folder) and its
// accessors to the siblings, the one place that sees the whole model.
#include "model/subsystem.hpp"

#include "core/text/zero_padded.hpp"
#include "model/model.hpp"

namespace skyquilt::model {

// Each accessor hands out the model's own member, so every subsystem shares one state, one set of
// ports and the same siblings.
State& Subsystem::state() { return model_.state_; }
Clock& Subsystem::clock() { return model_.ports_.clock; }
Ui& Subsystem::ui() { return model_.ports_.ui; }
Browser& Subsystem::browser() { return model_.ports_.browser; }
const ProcessList& Subsystem::processes() { return model_.ports_.processes; }
WebLinks& Subsystem::web_links() { return model_.web_links_; }
// The uploader and mailer pointers are passed on as the model holds them, null included.
transfers::Uploader* Subsystem::uploader() { return model_.ports_.uploader; }
live::Mailer* Subsystem::mailer() { return model_.ports_.mailer; }
live::Alerts& Subsystem::alerts() { return model_.alerts; }
// The depth counter lives in the model, so a handler running in any subsystem counts for all of
// them.
bool Subsystem::in_handler() const { return model_.handler_depth_ > 0; }
int& Subsystem::handler_depth() { return model_.handler_depth_; }

pages::Shell& Subsystem::shell() { return model_.shell; }
pages::StationForm& Subsystem::station_form() { return model_.station; }
pages::MonthData& Subsystem::month_data() { return model_.month; }
pages::ChartView& Subsystem::chart_view() { return model_.chart; }
live::VeskFile& Subsystem::vesk_file() { return model_.vesk; }
pages::InternetPage& Subsystem::internet_page() { return model_.internet; }
pages::Links& Subsystem::links() { return model_.links; }
live::LiveSources& Subsystem::live_sources() { return model_.live; }
live::LiveCycle& Subsystem::live_cycle() { return model_.cycle; }
live::Rollover& Subsystem::rollover() { return model_.rollover; }
live::HrofftLive& Subsystem::hrofft_live() { return model_.hrofft; }
live::LiveGuard& Subsystem::live_guard() { return model_.guard; }
transfers::Transfers& Subsystem::transfers() { return model_.transfers; }
live::CatchUp& Subsystem::catch_up() { return model_.catch_up; }
const ModelOptions& Subsystem::options() { return model_.options(); }

void Subsystem::request_open_file(
    const OpenFileRequest& request,
    std::function<void(const std::optional<std::filesystem::path>&)> answer) {
    // The callback goes to the model with the request; the answer arrives later through the
    // window, never during this call.
    model_.request_open_file(request, std::move(answer));
}

// A depth rather than a flag, so nested unattended work stays unattended until the outermost run
// ends.
bool Subsystem::unattended() const { return model_.unattended_depth_ > 0; }

void Subsystem::run_unattended(const std::function<void()>& body) {
    // The scope lives until body returns or throws, so the messages raised inside body are marked
    // unattended.
    const Model::UnattendedScope scope(model_);
    body();
}

void Subsystem::inform(const std::string& text, bool modal) {
    // A modal request is dropped while unattended, since such a message goes to the status line
    // and must not wait for a click.
    ui().message(Message{text, MessageKind::Information, modal && !unattended(), {}, unattended()});
}

void Subsystem::note(const std::string& text) {
    ui().message(Message{text, MessageKind::Note, false, {}, unattended()});
}

void Subsystem::report_error(const std::string& text) {
    ui().message(Message{text, MessageKind::Error, false, {}, unattended()});
}

app::DateTime Subsystem::now() {
    // The option is read on each call, so switching between local time and UT takes effect at the
    // next reading.
    return program().options.clock_ut ? clock().now_ut() : clock().now();
}

void Subsystem::read_clock_numbers() { program().date.now = now(); }

void Subsystem::read_clock() {
    read_clock_numbers();
    DateFields& d = program().date;
    d.day_text = app::zero_padded(d.now.day, 2);
    d.month_text = app::zero_padded(d.now.month, 2);
    d.year_text = app::zero_padded(d.now.year, 4);
    // Example: year 2024 gives "24", year 2005 gives "05".
    d.year2_text = app::zero_padded(d.now.year % 100, 2);
}

std::filesystem::path Subsystem::working_path(const std::string& name) {
    // The folder is read from the settings on each call, so a changed working folder applies to
    // the next path built.
    return program().working_folder() / name;
}

}  // namespace skyquilt::model
