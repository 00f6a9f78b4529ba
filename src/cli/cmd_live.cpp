// skyquilt-cli live: a live source followed without a window, on the computer's clock or on a
// simulated one, with one line on stdout per event.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/live_loop.hpp"
#include "cli/resume.hpp"
#include "cli/station_server.hpp"
#include "cli/workdir.hpp"
#include "core/app/event_log.hpp"
#include "core/app/live_lock.hpp"
#include "core/app/program_options.hpp"
#include "core/app/station_check.hpp"
#include "core/app/stop_request.hpp"
#include "core/text/printable.hpp"
#include "core/version.hpp"
#include "model/computer_clock.hpp"
#include "model/model.hpp"
#include "model/platform.hpp"
#include "model/polled_uploader.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::cli {

namespace {

struct LiveArgs {
    std::string source;
    std::string path;
    std::vector<std::string> simulate;  // FROM TO
    std::vector<std::string> jumps;     // AT BY, AT BY, ...
    bool utc = false;
    bool local = false;
    bool resume = false;
    bool upload_anyway = false;
    std::string serve;  // ADDRESS:PORT of the station page, empty: none
};

// Prints each event as "YYYY-MM-DD hh:mm:ss EVENT DETAILS"; answers no dialog itself.
class PrintingUi : public model::Ui {
  public:
    // `clock` reads the time as the program does (local or UT).
    explicit PrintingUi(std::function<model::DateTime()> clock) : clock_(std::move(clock)) {}

    // Turns every message into one "message" event line. Carriage returns and line feeds become
    // spaces first, so a multi-line message still takes one output line. An Error message's text
    // is also kept in last_error, which run_live quotes when the source's timer did not start.
    void message(const model::Message& m) override {
        std::string text = m.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        text = text::printable(text);
        if (m.kind == model::MessageKind::Error) last_error = text;
        event("message", text);
    }
    // Only counts the dialog and leaves it unanswered: run_live answers the open-file dialog
    // itself with answer_open_file, right after the source's start action asks for it.
    void request_open_file(const model::OpenFileRequest&) override { ++dialogs; }
    void event(const std::string& name, const std::string& details) override {
        // The stamp reads the clock at the moment of the event, so on a simulated clock each line
        // shows simulated time, not the machine's.
        const model::DateTime t = clock_();
        char stamp[64];
        // snprintf truncates rather than overflows if a field prints wider than its width.
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
        std::string line = std::string(stamp) + " " + name;
        if (!details.empty()) line += " " + details;
        // Details may quote a server, a file name or a file: no escape codes on the terminal
        // or in the event log.
        line = text::printable(line);
        std::cout << line << '\n' << std::flush;
        // The writer is optional: until run_live sets it, events go to stdout only.
        if (log) log->append(line);
    }

    // The latest Error message, already made printable; empty when none came.
    std::string last_error;
    int dialogs = 0;
    // Not owned: run_live points it at its own local writer, which outlives every event of the
    // run.
    app::EventLogWriter* log = nullptr;  // also keeps each line in the working folder

  private:
    // Called once per event; run_live's version picks UT or local from the model's options once
    // the model exists.
    std::function<model::DateTime()> clock_;
};

// Live mode has no window, so a request to open a page does nothing.
class NoBrowser : public model::Browser {
  public:
    void open_url(const std::string&) override {}
};

// The local time "YYYY-MM-DDThh:mm" as an instant (milliseconds since 1970 UT).
std::int64_t parse_moment(const std::string& text) {
    // The length check and the trailing %c together refuse extra text: "2026-07-01T10:00" gives 5
    // conversions, while "2026-7-01T10:00x" is also 16 characters but leaves 'x' for %c, so sscanf
    // returns 6 and the text is refused.
    int y, mo, d, h, mi;
    char extra;
    if (text.size() != 16 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &extra) != 5 ||
        mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59)
        throw std::runtime_error("--simulate takes local times YYYY-MM-DDThh:mm, not \"" + text +
                                 "\"");
    // Fields left unset, such as the seconds, keep DateTime's defaults; instant_of_local turns the
    // local reading into milliseconds since 1970 UT.
    model::DateTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    return model::instant_of_local(t);
}

// The clock jumps of a simulated run: pairs of a local time and a signed number of minutes.
std::vector<ClockJump> parse_jumps(const std::vector<std::string>& texts) {
    // Reads two texts per jump, AT then BY; the parser delivers them in pairs.
    std::vector<ClockJump> jumps;
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const std::string& by = texts[i + 1];
        std::size_t used = 0;
        long minutes = 0;
        // stol throws on text without digits and on values out of range; both become used = 0 so
        // that one message covers them.
        try {
            minutes = std::stol(by, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // used != by.size() refuses trailing text: "60" is used whole, "60m" stops after 2 of its
        // 3 characters and is refused; "-60" is accepted as a jump back.
        if (used == 0 || used != by.size())
            throw std::runtime_error("--simulate-jump takes a number of minutes, not \"" + by +
                                     "\"");
        // Minutes become milliseconds: BY "-60" gives -60 * 60000 = -3,600,000.
        jumps.push_back({parse_moment(texts[i]), std::int64_t{minutes} * 60000});
    }
    return jumps;
}

// The start operation of a source, and the timer that runs once it started.
struct SourceStart {
    // Matched exactly against SOURCE, or against the saved source on --resume.
    const char* source;
    // The Live menu's action for the source; it ends by asking for a file, which run_live answers.
    void (*start)(model::Model&);
    // Pointer to member: selects, within the window's timers, the one that must be enabled once
    // the start succeeded.
    model::Timer model::Timers::*timer;
};

// The names here, the list in find_start's error message and the SOURCE help text must stay in
// step.
const SourceStart kStarts[] = {
    {"manalyzer", [](model::Model& m) { m.live.MAnalyzerfile1Click(); },
     &model::Timers::timer_update_manalyzer},
    {"msd", [](model::Model& m) { m.live.MSD1Click(); }, &model::Timers::Timer_update_msd},
    {"spectrumlab", [](model::Model& m) { m.live.SpectrumLab1Click(); },
     &model::Timers::Timer_update_spectrum_lab},
    {"meteorv8", [](model::Model& m) { m.live.Meteorv801Click(); },
     &model::Timers::Timer_update_meteorv8},
    {"vesk", [](model::Model& m) { m.vesk.AllVESKfiles1Click(); },
     &model::Timers::timer_update_vesk_live},
    {"hrofft", [](model::Model& m) { m.hrofft.HROFFT1Click(); }, &model::Timers::Timer_live_hrofft},
};

// A linear, case-sensitive search; an unknown name throws before anything is written to the
// working folder.
const SourceStart& find_start(const std::string& source) {
    for (const auto& s : kStarts)
        if (source == s.source) return s;
    throw std::runtime_error("unknown live source \"" + source +
                             "\" (manalyzer, msd, spectrumlab, meteorv8, vesk or hrofft)");
}

std::filesystem::path usable_path(const std::string& text) {
    std::error_code ec;
    // Relative text resolves against the current directory; is_regular_file refuses a missing path
    // and a folder, and ec catches a failed lookup.
    const std::filesystem::path path = std::filesystem::absolute(text, ec).lexically_normal();
    if (ec || !std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("cannot use " + text + ": not an existing file");
    return path;
}

// Start-up and the station check as the window runs them; throws when live mode cannot run.
void start_up(model::Model& model) {
    // FormCreate must come before FormShow, as in the window; if start-up was abandoned, the
    // shell's own stop message becomes the error.
    model.shell.FormCreate();
    if (model.state().program.startup_abandoned)
        throw std::runtime_error(model.shell.startup_stop_message());
    model.shell.FormShow();
    // After FormShow, an enabled no_name_timer means the observer form lacks fields, so live mode
    // is refused with the list of missing ones.
    if (model.state().window.timers.no_name_timer.enabled)
        throw std::runtime_error(
            "the observer form (" +
            (model.state().program.working_folder() / "OBSERVER.INI").string() +
            ") is incomplete, missing " + app::field_list(model.station.missing_fields()) +
            ": fill it in first (skyquilt-cli config --help)");
    // Fires the start timer once, so the program's start-up steps run before the source is
    // started.
    model.timer_fired("timer_go");
}

void check_arguments(const LiveArgs& args) {
    // Only combinations are checked here; the working folder, the times and the file are checked
    // later in run_live.
    if (args.utc && args.local) throw std::runtime_error("--utc and --local exclude each other");
    if (args.resume && (!args.source.empty() || !args.path.empty()))
        throw std::runtime_error("--resume takes no SOURCE or PATH: it starts the saved ones");
    if (!args.serve.empty() && !args.simulate.empty())
        throw std::runtime_error("--serve needs the computer's clock, not --simulate");
    if (!args.resume && (args.source.empty() || args.path.empty()))
        throw std::runtime_error("live needs SOURCE and PATH, or --resume");
}

// The clock as the run will read it, for the file a resume follows.
model::DateTime clock_reading(const model::Clock& clock, const LiveArgs& args,
                              const std::filesystem::path& workdir) {
    // --utc wins, --local forces local time, otherwise the saved option in the working folder's
    // program options decides.
    const bool ut =
        args.utc ||
        (!args.local && app::load_program_options(workdir / app::kProgramOptionsFile).clock_ut);
    return ut ? clock.now_ut() : clock.now();
}

// Runs in a fixed order: argument checks, clock choice, source and file, the live lock, the model
// and its start-up, the source's start, the loop, then the end of any upload and the closing. Any
// failure before the loop throws with its reason.
void run_live(const LiveArgs& args, const CommonOptions& common) {
    check_arguments(args);
    std::error_code ec;
    const std::filesystem::path workdir =
        std::filesystem::absolute(common.workdir, ec).lexically_normal();
    if (ec || !std::filesystem::is_directory(workdir, ec))
        throw std::runtime_error("Working folder " + common.workdir + " does not exist");
    // Both stay empty on the computer's clock; whether from is set selects simulated behaviour
    // everywhere below.
    std::optional<std::int64_t> from, to;
    if (!args.simulate.empty()) {
        from = parse_moment(args.simulate.at(0));
        to = parse_moment(args.simulate.at(1));
        // TO equal to FROM is accepted.
        if (*to < *from) throw std::runtime_error("--simulate: TO is before FROM");
    }
    if (!args.jumps.empty() && !from) throw std::runtime_error("--simulate-jump needs --simulate");
    if (args.upload_anyway && !from) throw std::runtime_error("--upload-anyway needs --simulate");
    // Parsed only after --simulate-jump was found to come with --simulate.
    const std::vector<ClockJump> jumps = parse_jumps(args.jumps);
    model::ComputerClock computer_clock;
    // Built in either case; its start time matters only when it is the clock used.
    SimulatedClock simulated_clock(from.value_or(0));
    // Chosen once: the UI, the model and the resume lookup all read this one clock.
    model::Clock& clock = from ? static_cast<model::Clock&>(simulated_clock) : computer_clock;

    warn_if_settings_name_another_folder(workdir);
    std::string source = args.source;
    std::filesystem::path path;
    // --resume takes the source and the answered file from the saved live start, read at the
    // clock's reading the run will use; otherwise PATH must be an existing file.
    if (args.resume) {
        const SavedLiveStart saved = saved_live_start(workdir, clock_reading(clock, args, workdir));
        source = saved.source;
        path = saved.answer;
    } else {
        path = usable_path(args.path);
    }
    // Looked up after the resume so a saved source is checked as strictly as a typed one.
    const SourceStart& start = find_start(source);
    // Refused before anything is written; the model's own lock decides a race between two.
    if (const auto holder = app::live_lock_holder(workdir))
        throw std::runtime_error(app::live_refusal_message(*holder) + " (" + workdir.string() +
                                 ")");

    // Only a run on the computer's clock waits for stop signals, so only it blocks them.
    if (!from) block_stop_signals();
    // Null until the model exists; the clock and folder lambdas below read it, so an event before
    // then reads local time and logs into workdir.
    model::Model* running = nullptr;
    PrintingUi ui([&] {
        const bool ut = running && running->state().program.options.clock_ut;
        return ut ? clock.now_ut() : clock.now();
    });
    app::EventLogWriter event_log(
        [&] {
            // Once the model runs, the log follows its working folder, falling back to workdir
            // when that is empty.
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
    model::PolledUploader uploader([] { app::notify_wake(); });
    model::ModelOptions options;
    // Without --utc or --local, clock_ut keeps the model's own setting.
    if (args.utc || args.local) options.clock_ut = args.utc;
    // A simulated run uploads only to this machine unless --upload-anyway; a real run is not
    // limited by this option.
    options.uploads_to_this_machine_only = from && !args.upload_anyway;
    options.start_folder_is_working_folder = true;
    model::Model model(model::Ports{clock, ui, browser, processes, &uploader}, workdir, options);
    // From here on the UI's clock and the log's folder follow the model.
    running = &model;
    // Upload events arrive as "NAME DETAILS" and are split at the first space: "upload done A B"
    // gives event "upload" with details "done A B"; without a space the whole text is the name and
    // the details are empty.
    model.internet.set_upload_event_hook([&ui](const std::string& event) {
        const auto space = event.find(' ');
        ui.event(event.substr(0, space), space == std::string::npos ? "" : event.substr(space + 1));
    });

    // Throws before the "start" line when start-up or the station check fails.
    start_up(model);
    const bool ut = model.state().program.options.clock_ut;
    ui.event("start", source + " " + path.string() + " clock=" + (ut ? "UT" : "local") +
                          " version=" + kVersion);
    // The start action asks for a file through the UI, then the path answers it, in this order.
    start.start(model);
    model.answer_open_file(path);
    // A start may upload (HROFFT's does); on a simulated clock it ends before time moves on.
    while (from && uploader.busy()) uploader.finish(model.internet);
    // The source's own timer, picked through the pointer to member, is enabled only when the start
    // took; the last error message, if any, gives the reason.
    if (!(model.state().window.timers.*(start.timer)).enabled) {
        const std::string why = ui.last_error.empty() ? "" : ": " + ui.last_error;
        throw std::runtime_error("live mode did not start with " + path.string() + why);
    }
    // Null when --serve was not given; otherwise the page is served for as long as this object
    // lives, until the run ends.
    const auto page = args.serve.empty() ? nullptr : serve_beside_live(workdir, args.serve);
    if (from) {
        // The simulated clock waits for each upload to end, so that the schedule is exact.
        run_simulated(
            model, simulated_clock, *to,
            [&] {
                // An ended month's upload may follow the current month's at once.
                while (uploader.busy()) uploader.finish(model.internet);
            },
            jumps);
    } else {
        // On the computer's clock the loop only collects a finished upload's result each time it
        // runs, without waiting for it.
        run_real_time(model, [&] { uploader.deliver(model.internet); });
    }
    // An upload still running is cancelled; its end is reported before the stop.
    while (uploader.busy()) {
        // Cancel, then finish, so that the upload's end is reported through the model before
        // FormClose and the "stop" line.
        uploader.cancel();
        uploader.finish(model.internet);
    }
    // Closed as the window closes, before the last event line.
    model.shell.FormClose();
    ui.event("stop", "");
}

}  // namespace

// The arguments live in a shared_ptr because the parser writes them after this function returns;
// the callback then reads them.
void add_live_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<LiveArgs>();
    auto* sub = app.add_subcommand(
        "live",
        "Follow a detection program's output live, as the window's Live menu does: the monthly "
        "count file is refreshed every hour, carried across month ends and reloaded every ten "
        "minutes. Prints one line per event (YYYY-MM-DD hh:mm:ss EVENT DETAILS); stops on "
        "SIGINT or SIGTERM");
    sub->add_option("SOURCE", args->source,
                    "manalyzer, msd, spectrumlab, meteorv8, vesk or hrofft (not with --resume)");
    sub->add_option("PATH", args->path,
                    "The file the Live menu's dialog would be answered with (msd: any .hor file "
                    "of the folder; vesk: the monthly count file to follow; hrofft: one HROFFT "
                    "picture of the current month)");
    sub->add_flag("--resume", args->resume,
                  "Start the live source of the working folder's last live start (COLOR.INI and "
                  "SKYQUILT.INI) without SOURCE and PATH, as a service does after a reboot");
    // expected(2): FROM and TO, in that order.
    sub->add_option("--simulate", args->simulate,
                    "Run on a simulated clock from FROM to TO (local times YYYY-MM-DDThh:mm), "
                    "as fast as the machine allows. A simulated run writes the working folder's "
                    "files as a real one does (vesk/, img/, data/, the settings, the status "
                    "and the live start to resume), so run it on a copy of the station; it "
                    "uploads only to a server on this machine (localhost, 127.0.0.1, ::1) and "
                    "skips any other upload (\"upload skipped simulated run\")")
        ->expected(2);
    sub->add_flag("--upload-anyway", args->upload_anyway,
                  "With --simulate: upload the simulated months to the configured server even "
                  "when it is not on this machine");
    // With TakeAll, every AT BY pair is appended to one flat list, which parse_jumps reads two at
    // a time.
    sub->add_option("--simulate-jump", args->jumps,
                    "With --simulate: at the simulated local time AT (YYYY-MM-DDThh:mm), set the "
                    "clock's reading forward or back by BY minutes (-60, 1440), as a time sync "
                    "does; the timers keep their rhythm. May be given more than once")
        ->expected(2)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub->add_flag("--utc", args->utc,
                  "Read the clock in UT for this run (the hour a count goes to, file names, the "
                  "month end, the upload schedule), whatever SKYQUILT.INI says; not saved");
    sub->add_flag("--local", args->local,
                  "Read the computer's local time for this run, whatever SKYQUILT.INI says");
    sub->add_option("--serve", args->serve,
                    "Serve the station page on ADDRESS:PORT while live mode runs, as `serve "
                    "--listen` does (127.0.0.1:8090: this computer only; another address needs "
                    "the access token); not with --simulate");
    sub->add_option("--workdir", common.workdir, "The working folder (default: .)");
    // Runs after parsing; common is taken by reference and must outlive the parse.
    sub->callback([args, &common] { run_live(*args, common); });
}

}  // namespace skyquilt::cli
