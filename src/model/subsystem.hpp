// Base of the model's subsystems: access to the shared state, the ports and the siblings,
// and the error boundary of a handler. A subsystem reaches a sibling through its named
// accessor and includes that sibling's header only: nothing here needs the whole model.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "model/ports.hpp"
#include "model/state.hpp"
#include "model/web_links.hpp"

// The siblings, each in its folder's namespace.
namespace skyquilt::model::pages {
class Shell;
class StationForm;
class MonthData;
class ChartView;
class InternetPage;
class Links;
}  // namespace skyquilt::model::pages
namespace skyquilt::model::live {
class VeskFile;
class LiveSources;
class LiveCycle;
class Rollover;
class HrofftLive;
class LiveGuard;
class CatchUp;
class Alerts;
class Mailer;
}  // namespace skyquilt::model::live
namespace skyquilt::model::transfers {
class Transfers;
class Uploader;
}  // namespace skyquilt::model::transfers

namespace skyquilt::model {

class Model;
struct ModelOptions;
struct OpenFileRequest;

class Subsystem {
  public:
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

  protected:
    explicit Subsystem(Model& model) : model_(model) {}

    pages::Shell& shell();
    pages::StationForm& station_form();
    pages::MonthData& month_data();
    pages::ChartView& chart_view();
    live::VeskFile& vesk_file();
    pages::InternetPage& internet_page();
    pages::Links& links();
    live::LiveSources& live_sources();
    live::LiveCycle& live_cycle();
    live::Rollover& rollover();
    live::HrofftLive& hrofft_live();
    live::LiveGuard& live_guard();
    transfers::Transfers& transfers();
    live::CatchUp& catch_up();
    live::Alerts& alerts();
    const ModelOptions& options();
    // Starts an open dialog whose answer goes to `answer`.
    void request_open_file(const OpenFileRequest& request,
                           std::function<void(const std::optional<std::filesystem::path>&)> answer);
    State& state();
    ProgramState& program() { return state().program; }
    WindowState& window() { return state().window; }
    Clock& clock();
    Ui& ui();
    Browser& browser();
    const ProcessList& processes();
    WebLinks& web_links();
    transfers::Uploader* uploader();  // null when the program has none
    live::Mailer* mailer();           // likewise

    // Runs a handler body. The outermost handler catches a failure, reports it as an error
    // message and keeps the state reached so far (timers go on); a nested handler lets the
    // failure stop the handler that called it too.
    template <class Body>
    void handle(Body&& body);
    // Whether a handler is running: the caller is a step of another operation.
    bool in_handler() const;
    // Whether the running work was started by a timer, not by the user: its messages are
    // marked unattended (Message::unattended).
    bool unattended() const;
    // Runs `body` as unattended work (the result of an upload a timer started).
    void run_unattended(const std::function<void()>& body);

    void inform(const std::string& text, bool modal = false);
    void report_error(const std::string& text);
    // A line for the status bar and the log, never a box (MessageKind::Note).
    void note(const std::string& text);

    // The clock as the program reads it: local time, or UT when that is chosen.
    app::DateTime now();
    // Reads the clock into the current date fields: all numbers and their texts.
    void read_clock();
    // Reads the clock into the numbers only, leaving the texts as they are.
    void read_clock_numbers();
    // Working folder paths.
    std::filesystem::path working_path(const std::string& name);

  private:
    int& handler_depth();
    Model& model_;
};

template <class Body>
void Subsystem::handle(Body&& body) {
    int& depth_count = handler_depth();
    if (depth_count > 0) {
        body();
        return;
    }
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(depth_count);
    try {
        body();
    } catch (const std::exception& e) {
        report_error(e.what());
    }
}

}  // namespace skyquilt::model
