// The application model: all state of the main window and every operation it runs, without
// Qt. The desktop program, the tests and later the command-line tool drive it.
//
// How a window binds to it:
//  - Construct the Model with the ports (clock, ui, browser, process list) and the process's
//    current directory, call shell.FormCreate(), show the window, call shell.FormShow().
//  - Forward each user action to the handler of the same name, passing the new text or
//    position where the handler takes one (station.name_editChange(text),
//    month.ComboBox1Change(text), chart.ScrollBar1Change(position), ...). A tab change calls
//    shell.show_page(page); a timer's timeout calls timer_fired(name). Buttons sharing a
//    handler: Button4 and Button5 -> month.Button4Click, Button6 -> month.Button6Click.
//    The hemisphere radio buttons report their clicks (station.east_rbtClick, ...), the
//    degree edits their focus loss (station.long_deditExit, lat_deditExit), the About box
//    its closing (links.AboutClose).
//  - After every call into the model, re-read state() and copy it onto the widgets: texts,
//    enabled/visible/checked flags, grid cells, menu entries (present, enabled, caption),
//    the page shown, progress bars, scroll bar, the timers' enabled flags and intervals,
//    window.close_requested and window.about_visible. Setting a widget from the state must
//    not call the change handler back (block signals, or bind to the "edited by the user"
//    signals only). Redraw colorimg/ftp_img when chart.revision() changed.
//  - Ui::message never blocks the model: show one box at a time (see MessageQueue) and keep
//    the others in a log; only messages with `modal` set must be answered at once.
//  - Ui::request_open_file starts a dialog; when the user has chosen or cancelled, call
//    answer_open_file(path or std::nullopt).
// All texts in the state are Windows-1252 bytes; convert at the widget.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "model/live/alerts.hpp"
#include "model/live/catch_up.hpp"
#include "model/live/hrofft_live.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/live_guard.hpp"
#include "model/live/live_sources.hpp"
#include "model/live/mailer.hpp"
#include "model/live/rollover.hpp"
#include "model/live/vesk_file.hpp"
#include "model/model_options.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/internet_page.hpp"
#include "model/pages/links.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/shell.hpp"
#include "model/pages/station_form.hpp"
#include "model/ports.hpp"
#include "model/state.hpp"
#include "model/subsystem.hpp"
#include "model/transfers/transfers.hpp"
#include "model/transfers/uploader.hpp"
#include "model/web_links.hpp"

namespace skyquilt::model {

struct Ports {
    Clock& clock;
    Ui& ui;
    Browser& browser;
    ProcessList& processes;
    transfers::Uploader* uploader = nullptr;  // none: every upload aborts ("Upload not available")
    live::Mailer* mailer = nullptr;           // none: no alert mail goes out
};

class Model {
  public:
    // start_folder: the process's current directory (the first working folder).
    Model(Ports ports, std::filesystem::path start_folder, ModelOptions options = {});
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const State& state() const { return state_; }
    const WebLinks& web_links() const { return web_links_; }
    const ModelOptions& options() const { return options_; }

    // The subsystems, each over the shared state.
    pages::Shell shell;
    pages::StationForm station;
    pages::MonthData month;
    pages::ChartView chart;
    live::VeskFile vesk;
    pages::InternetPage internet;
    transfers::Transfers transfers;
    pages::Links links;
    live::LiveCycle cycle;
    live::LiveSources live;
    live::CatchUp catch_up;
    live::Rollover rollover;
    live::HrofftLive hrofft;
    live::LiveGuard guard;
    live::Alerts alerts;

    // A timer of state().window.timers fired; `name` is its object name ("timer_go", ...).
    // Ticks of a stopped timer, and timers without a handler yet, are ignored.
    void timer_fired(std::string_view name);
    // The answer to the last Ui::request_open_file: the chosen file, or nullopt (cancel).
    void answer_open_file(const std::optional<std::filesystem::path>& chosen);
    bool open_file_pending() const { return static_cast<bool>(open_file_answer_); }

  private:
    friend class Subsystem;
    // Marks the work done while it lives as started by a timer, not by the user.
    struct UnattendedScope {
        explicit UnattendedScope(Model& m) : model(m) { ++model.unattended_depth_; }
        ~UnattendedScope() { --model.unattended_depth_; }
        UnattendedScope(const UnattendedScope&) = delete;
        UnattendedScope& operator=(const UnattendedScope&) = delete;
        Model& model;
    };

  public:
    // Starts an open dialog whose answer goes to `answer`.
    void request_open_file(const OpenFileRequest& request,
                           std::function<void(const std::optional<std::filesystem::path>&)> answer);

  private:
    Ports ports_;
    ModelOptions options_;
    State state_;
    WebLinks web_links_;
    std::function<void(const std::optional<std::filesystem::path>&)> open_file_answer_;
    int handler_depth_ = 0;
    int unattended_depth_ = 0;
};

}  // namespace skyquilt::model
