// skyquilt-cli live: a live source followed without a window, on the computer's clock or on a
// simulated one, with one line on stdout per event.

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/commands/live_loop.hpp"
#include "cli/commands/resume.hpp"
#include "cli/workdir.hpp"
#include "core/platform/os_file.hpp"
#include "core/platform/platform.hpp"
#include "core/platform/service_notify.hpp"
#include "core/platform/stop_request.hpp"
#include "core/station/event_log.hpp"
#include "core/station/live_lock.hpp"
#include "core/station/program_options.hpp"
#include "core/station/station_check.hpp"
#include "core/text/printable.hpp"
#include "core/time/time_text.hpp"
#include "core/version.hpp"
#include "model/computer_clock.hpp"
#include "model/live/polled_mailer.hpp"
#include "model/live_driver.hpp"
#include "model/live_source_kind.hpp"
#include "model/model.hpp"
#include "model/platform.hpp"
#include "model/scheduler.hpp"
#include "model/transfers/polled_uploader.hpp"
#include "report/station_server.hpp"

namespace skyquilt::cli {

namespace {

// Prints each event as "YYYY-MM-DD hh:mm:ss EVENT DETAILS"; answers no dialog itself.
class PrintingUi : public model::Ui {
  public:
    // `clock` reads the time as the program does (local or UT).
    explicit PrintingUi(std::function<app::DateTime()> clock) : clock_(std::move(clock)) {}

    void message(const model::Message& m) override {
        std::string text = m.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        text = text::printable(text);
        if (m.kind == model::MessageKind::Error) last_error = text;
        event("message", text);
    }
    void request_open_file(const model::OpenFileRequest&) override { ++dialogs; }
    void event(const std::string& name, const std::string& details) override {
        std::string line = app::event_stamp(clock_()) + " " + name;
        if (!details.empty()) line += " " + details;
        // Details may quote a server, a file name or a file: no escape codes on the terminal
        // or in the event log.
        line = text::printable(line);
        std::cout << line << '\n' << std::flush;
        if (log) log->append(line);
    }

    std::string last_error;
    int dialogs = 0;
    app::EventLogWriter* log = nullptr;  // also keeps each line in the working folder

  private:
    std::function<app::DateTime()> clock_;
};

class NoBrowser : public model::Browser {
  public:
    void open_url(const std::string&) override {}
};

// The local time "YYYY-MM-DDThh:mm" as an instant (milliseconds since 1970 UT).
std::int64_t parse_moment(const std::string& text) {
    const auto t = app::parse_minute(text);
    if (!t)
        throw std::runtime_error("--simulate takes local times YYYY-MM-DDThh:mm, not \"" + text +
                                 "\"");
    return model::instant_of_local(*t);
}

// The clock jumps of a simulated run: pairs of a local time and a signed number of minutes.
std::vector<model::ClockJump> parse_jumps(const std::vector<std::string>& texts) {
    std::vector<model::ClockJump> jumps;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const std::string& by = texts[i + 1];
        std::size_t used = 0;
        long minutes = 0;
        try {
            minutes = std::stol(by, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != by.size())
            throw std::runtime_error("--simulate-jump takes a number of minutes, not \"" + by +
                                     "\"");
        jumps.push_back({parse_moment(texts[i]), std::int64_t{minutes} * 60000});
    }
    return jumps;
}

const model::LiveSourceKind& find_start(const std::string& source) {
    if (const auto* kind = model::live_source_by_cli_name(source)) return *kind;
    throw std::runtime_error("unknown live source \"" + source + "\" (" +
                             std::string(model::live_source_cli_names()) + ")");
}

std::filesystem::path usable_path(const std::string& text) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(text, ec).lexically_normal();
    if (ec || !std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("cannot use " + text + ": not an existing file");
    return path;
}

void check_arguments(const LiveArgs& args) {
    if (args.utc && args.local) throw std::runtime_error("--utc and --local exclude each other");
    if (args.resume && (!args.source.empty() || !args.path.empty()))
        throw std::runtime_error("--resume takes no SOURCE or PATH: it starts the saved ones");
    if (!args.serve.empty() && !args.simulate.empty())
        throw std::runtime_error("--serve needs the computer's clock, not --simulate");
    if (!args.resume && (args.source.empty() || args.path.empty()))
        throw std::runtime_error("live needs SOURCE and PATH, or --resume");
}

// The clock as the run will read it, for the file a resume follows.
app::DateTime clock_reading(const model::Clock& clock, const LiveArgs& args,
                            const std::filesystem::path& workdir) {
    const app::StationFolder station(workdir);
    const bool ut =
        args.utc ||
        (!args.local && app::load_program_options(station.program_options_file()).clock_ut);
    return ut ? clock.now_ut() : clock.now();
}

// The simulated run's span and clock jumps; nothing for a run on the computer's clock.
struct SimulatedSpan {
    std::optional<std::int64_t> from, to;
    std::vector<model::ClockJump> jumps;
};

SimulatedSpan simulated_span(const LiveArgs& args) {
    SimulatedSpan span;
    if (!args.simulate.empty()) {
        span.from = parse_moment(args.simulate.at(0));
        span.to = parse_moment(args.simulate.at(1));
        if (*span.to < *span.from) throw std::runtime_error("--simulate: TO is before FROM");
    }
    if (!args.jumps.empty() && !span.from)
        throw std::runtime_error("--simulate-jump needs --simulate");
    if (args.upload_anyway && !span.from)
        throw std::runtime_error("--upload-anyway needs --simulate");
    span.jumps = parse_jumps(args.jumps);
    return span;
}

// The station folder, made absolute: the model keeps it in the files it writes.
std::filesystem::path live_station(const CommonOptions& common) {
    const app::StationFolder station = station_folder(common);
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(station.root(), ec).lexically_normal();
    if (ec) throw std::runtime_error("Working folder " + common.workdir + " does not exist");
    return absolute;
}

// What the run starts: the source and the file its start's dialog is answered with.
struct LiveStart {
    std::string source;
    std::filesystem::path path;
};

// The start given, or the one saved (--resume) as `clock` reads the time. Refused, before
// anything is written, when live mode already runs in the folder; the model's own lock
// decides a race between two.
LiveStart choose_start(const LiveArgs& args, const std::filesystem::path& workdir,
                       const model::Clock& clock) {
    LiveStart start{args.source, {}};
    if (args.resume) {
        const SavedLiveStart saved = saved_live_start(workdir, clock_reading(clock, args, workdir));
        start = {saved.source, saved.answer};
    } else {
        start.path = usable_path(args.path);
    }
    find_start(start.source);  // an unknown source is refused before the lock is looked at
    if (const auto holder = app::live_lock_holder(workdir))
        throw std::runtime_error(app::live_refusal_message(*holder) + " (" +
                                 app::path_text(workdir) + ")");
    return start;
}

model::ModelOptions model_options(const LiveArgs& args, bool simulated) {
    model::ModelOptions options;
    if (args.utc || args.local) options.clock_ut = args.utc;
    options.uploads_to_this_machine_only = simulated && !args.upload_anyway;
    options.start_folder_is_working_folder = true;
    options.headless = true;
    return options;
}

// Start-up, the "start" event and the source's start answered with the start's file; throws
// when live mode did not start.
void start_source(model::Model& model, PrintingUi& ui, model::transfers::PolledUploader& uploader,
                  const LiveStart& start, bool simulated) {
    const model::LiveSourceKind& source = find_start(start.source);
    model::start_station(model);
    const bool ut = model.state().program.options.clock_ut;
    ui.event("start", start.source + " " + app::path_text(start.path) +
                          " clock=" + (ut ? "UT" : "local") + " version=" + kVersion);
    source.start(model);
    model.answer_open_file(start.path);
    // A start may upload (HROFFT's does); on a simulated clock it ends before time moves on.
    while (simulated && uploader.busy()) uploader.finish(model.transfers);
    if (!(model.state().window.timers.*(source.timer)).enabled) {
        const std::string why = ui.last_error.empty() ? "" : ": " + ui.last_error;
        throw std::runtime_error("live mode did not start with " + app::path_text(start.path) +
                                 why);
    }
}

// An upload still running is cancelled; its end is reported before the stop.
void stop_live(model::Model& model, PrintingUi& ui, model::transfers::PolledUploader& uploader) {
    while (uploader.busy()) {
        uploader.cancel();
        uploader.finish(model.transfers);
    }
    model.shell.FormClose();
    ui.event("stop", "");
}

// A resumed start (at logon, by a service) has nobody watching its console: its failure goes
// into the station's event log, where `status`, the station page and the window's next start
// find it. A folder that is no station (no COLOR.INI) gets no event log of its own.
void record_failed_start(const std::filesystem::path& workdir, const std::string& why) {
    const app::StationFolder files(workdir);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(files.settings_file(), ec)) return;
    const bool ut = app::load_program_options(files.program_options_file()).clock_ut;
    const model::ComputerClock clock;
    std::string reason = why;
    for (char& c : reason)
        if (c == '\r' || c == '\n') c = ' ';
    app::EventLogWriter log(
        [&] { return workdir; },
        [](const std::string& problem) { std::cerr << "skyquilt-cli: " << problem << '\n'; });
    log.append(text::printable(app::event_stamp(ut ? clock.now_ut() : clock.now()) + " " +
                               app::kStartFailedEvent + " " + reason));
}

// A resumed run down for longer than this was not a service's quick restart: the keeper hears
// of it.
constexpr std::int64_t kDownMs = 15 * 60 * 1000;
// How long the end of a simulated run waits for its mails still under way.
constexpr std::chrono::seconds kSimulatedMailWait{2};

// The minute of the newest event of the folder's event log, "YYYY-MM-DD hh:mm" (the run before
// this one's last sign of life), when it is at least kDownMs before `now`.
std::optional<std::string> down_since(const std::filesystem::path& workdir,
                                      const app::DateTime& now) {
    const auto lines = app::latest_events(workdir, {now.year, now.month}, 1, 1);
    if (lines.empty() || lines.front().size() < 16) return std::nullopt;
    std::string minute = lines.front().substr(0, 16);
    minute[10] = 'T';
    const auto last = app::parse_minute(minute);
    if (!last || model::naive_ms(now) - model::naive_ms(*last) < kDownMs) return std::nullopt;
    return app::minute_stamp(*last);
}

void run_live_in(const LiveArgs& args, const std::filesystem::path& workdir, bool& started);

}  // namespace

void run_live(const LiveArgs& args, const CommonOptions& common) {
    check_arguments(args);
    bool started = false;
    try {
        const std::filesystem::path workdir = live_station(common);
        try {
            run_live_in(args, workdir, started);
        } catch (const std::exception& e) {
            if (args.resume && !started) record_failed_start(workdir, e.what());
            throw;
        }
    } catch (const std::exception& e) {
        if (!args.at_logon || started) throw;
        std::cerr << "skyquilt-cli: error: " << text::printable(e.what()) << '\n';
        app::wait_for_key_on_error();
        throw QuietFailure{1};
    }
}

namespace {

void run_live_in(const LiveArgs& args, const std::filesystem::path& workdir, bool& started) {
    const SimulatedSpan span = simulated_span(args);
    const bool simulated = span.from.has_value();
    model::ComputerClock computer_clock;
    model::SimulatedClock simulated_clock(span.from.value_or(0));
    model::Clock& clock = simulated ? static_cast<model::Clock&>(simulated_clock) : computer_clock;
    const LiveStart start = choose_start(args, workdir, clock);

    if (!simulated) block_stop_signals();
    model::Model* running = nullptr;
    PrintingUi ui([&] {
        const bool ut = running && running->state().program.options.clock_ut;
        return ut ? clock.now_ut() : clock.now();
    });
    app::EventLogWriter event_log(
        [&] {
            const auto folder = running ? running->state().program.working_folder() : "";
            return folder.empty() ? workdir : folder;
        },
        [](const std::string& problem) {
            std::cerr << "skyquilt-cli: " << problem << " (live mode goes on)\n";
        });
    ui.log = &event_log;
    NoBrowser browser;
    model::SystemProcessList processes;
    // The upload thread wakes the real-time loop when its result is ready.
    model::transfers::PolledUploader uploader([] { app::notify_wake(); });
    // The mail thread likewise; it ends at the stop, cutting a mail under way.
    model::live::PolledMailer mailer([] { app::notify_wake(); });
    model::Model model(model::Ports{clock, ui, browser, processes, &uploader, &mailer}, workdir,
                       model_options(args, simulated));
    running = &model;

    // Read before the start writes its own events.
    const app::DateTime start_reading = clock_reading(clock, args, workdir);
    const auto down = args.resume ? down_since(workdir, start_reading) : std::nullopt;
    start_source(model, ui, uploader, start, simulated);
    started = true;
    if (down) model.alerts.was_down(*down, app::minute_stamp(start_reading));
    const auto page = args.serve.empty() ? nullptr : report::serve_beside_live(workdir, args.serve);
    if (page) model.alerts.set_page_address(page->address());
    // Under systemd (Type=notify, WatchdogSec=): ready now, and alive after each tick, so that a
    // run that hangs is restarted.
    app::ServiceNotifier service;
    service.ready();
    if (simulated) {
        // The simulated clock waits for each upload to end, so that the schedule is exact.
        model::run_simulated(
            model, simulated_clock, *span.to,
            [&] {
                // An ended month's upload may follow the current month's at once.
                while (uploader.busy()) uploader.finish(model.transfers);
                // Mails are not waited for: a mail server that hangs holds up no tick.
                mailer.deliver(model.alerts);
                service.alive();
            },
            span.jumps);
        // The last mails of a simulated span, which ends in a moment, get a little time.
        mailer.finish(model.alerts, kSimulatedMailWait);
    } else {
        run_real_time(
            model,
            [&] {
                uploader.deliver(model.transfers);
                mailer.deliver(model.alerts);
            },
            [&] { service.alive(); });
    }
    service.stopping();
    stop_live(model, ui, uploader);
}

}  // namespace

}  // namespace skyquilt::cli
