// The command line of skyquilt-cli: its subcommands, their options and help, and the one
// place that reads them. The only file that includes the parser (CLI11), whose header costs
// seconds of compile time in each file that includes it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "core/chart/font.hpp"
#include "core/chart/tracer.hpp"
#include "core/platform/platform.hpp"
#include "core/text/printable.hpp"
#include "core/version.hpp"
#include "report/station_server.hpp"

namespace skyquilt::cli {

namespace {

// The one --workdir of every subcommand that works in a station folder.
void add_workdir(CLI::App* sub, CommonOptions& common) {
    // Each subcommand's --workdir writes the one CommonOptions shared by every command.
    sub->add_option("--workdir", common.workdir, "The working folder (default: .)");
}

// An option's name and help, for the config options created in loops.
struct OptionHelp {
    const char* option;
    const char* help;
};

// These, like the two tables below, are all stored as text in config's map; run_config decides how
// each value is read.
const OptionHelp kObserverOptions[] = {
    {"--first-name", "The observer's first name"},
    {"--name", "The observer's name (blanks become _; it names the monthly files)"},
    {"--country", "The country, as in the window's list (e.g. France)"},
    {"--city", "The city"},
    {"--longitude", "Longitude: degrees, minutes, seconds and E or W (e.g. 4:50:07E)"},
    {"--latitude", "Latitude: degrees, minutes, seconds and N or S (e.g. 45:45:00N)"},
    {"--longitude-decimal", "Longitude in decimal degrees (e.g. 4.8357)"},
    {"--latitude-decimal", "Latitude in decimal degrees (e.g. 45.764)"},
    {"--frequency", "The transmitter's frequency (e.g. 143.050)"},
    {"--antenna", "The antenna"},
    {"--azimuth", "The antenna's azimuth, degrees"},
    {"--elevation", "The antenna's elevation, degrees"},
    {"--preamplifier", "The pre-amplifier"},
    {"--receiver", "The receiver"},
    {"--method", "The observing method"},
    {"--computer", "The computer type (the station block's remarks)"},
    {"--email", "The observer's e-mail address (stored encoded)"},
};

const OptionHelp kOtherOptions[] = {
    {"--connection", "Connection type: none (no upload), modem or lan (COLOR.INI)"},
    {"--period", "Upload period: 10mn, hourly, 6h, 12h or daily (COLOR.INI)"},
    {"--hour", "The hour of the daily upload, 0 to 23 (COLOR.INI)"},
    {"--server", "The upload server's host name or address (UPLOAD.INI)"},
    {"--port", "Its FTP port (default 21)"},
    {"--user", "The user name on the server"},
    {"--passive", "Passive data connections: yes or no"},
    {"--remote-folder", "The folder on the server (default: the login folder)"},
    {"--tls", "Explicit FTPS, required: yes or no"},
    {"--tls-ca-file", "Certificates to trust for FTPS (default: the system's)"},
    {"--connect-timeout", "Seconds to wait for the server to answer (default 20)"},
    {"--transfer-timeout", "Seconds an upload may take in all (default 120)"},
    {"--clock", "Count in ut or in the computer's local time (SKYQUILT.INI)"},
    {"--silence-hours", "Hours without meteors or data before the silence warning; 0: never"},
};

const OptionHelp kAlertOptions[] = {
    {"--alert-email", "The keeper's address for the alerts by e-mail (ALERT.INI); empty: none"},
    {"--smtp-server", "The mail server's host name or address"},
    {"--smtp-port", "Its port (default: 587 with starttls, 465 with implicit, 25 with none)"},
    {"--smtp-tls", "starttls (default), implicit or none (a relay on this machine, no login)"},
    {"--smtp-user", "The user name on the mail server (empty: no login)"},
    {"--smtp-ca-file", "Certificates to trust for the mail server (default: the system's)"},
    {"--alert-from", "The sender's address (default: the keeper's own)"},
    {"--alert-upload-slots",
     "Aborted upload slots in a row before a mail (default 0: every slot of 6 hours)"},
    {"--alert-disk-mb", "Free space of the station folder's disk below which a mail goes (100)"},
    {"--alert-hours", "At most one mail per condition in this many hours (default 3)"},
    {"--alert-summary",
     "yes: a summary of each ended month, its chart attached, on the 1st after 02:00 (no)"},
};

// The arguments live in a shared_ptr because the parser writes them after this function returns.
void add_import_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<ImportArgs>();
    auto* sub =
        app.add_subcommand("import",
                           "Import a detection program's output into the monthly count file "
                           "vesk/<name>_<MM><YYYY>vesk.TXT of the working folder; prints its path");
    sub->add_option("SOURCE", args->source,
                    "manalyzer (PATH: MAnalyzer's hourly data file), msd (PATH: the folder of "
                    "Meteor MSD Soft's daily .hor files), spectrumlab (PATH: Spectrum Lab's "
                    "monthly data file) or meteorv8 (PATH: Meteor v 8's .sta file of the day)")
        ->required();
    sub->add_option("PATH", args->path, "The file or folder to read")->required();
    // Empty when not given, meaning the station clock's month.
    sub->add_option("--month", args->month,
                    "The month imported and written, YYYY-MM (default: the station clock's month)");
    sub->add_option("--day", args->day,
                    "meteorv8 only: the day read, YYYY-MM-DD (default: today); its month is "
                    "the month written");
    sub->add_flag(
        "--replace", args->replace,
        "Write the import even where it has no count for an hour the monthly count "
        "file counted (that hour becomes ??? again: no count); without it such an import is "
        "refused");
    add_workdir(sub, common);
    sub->callback([args, &common] { run_import(*args, common); });
}

// Registers the show command; run_show prints the count file's matrix.
void add_show_command(CLI::App& app, CommonOptions& common) {
    auto file = std::make_shared<std::string>();
    auto* sub = app.add_subcommand(
        "show",
        "Print a monthly count file's hourly counts: 31 lines (day 1 to 31) of 24 "
        "numbers (hour 0 to 23), -1 for no data");
    sub->add_option("FILE", *file, "The monthly count file")->required();
    add_workdir(sub, common);
    sub->callback([file] { run_show(*file); });
}

// The defaults are set before the options are added so capture_default_str shows them in the help.
void add_render_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<RenderArgs>();
    args->font = chart::kDefaultFontSetting;
    args->web_host = chart::kDefaultWebHost;
    auto* sub = app.add_subcommand(
        "render",
        "Draw a monthly count file as the chart (img/<stem>_<MM><YYYY>.png) and the "
        "upload image (img/<stem>_<MM><YYYY>.jpg), MM and YYYY taken from FILE's name");
    sub->add_option("FILE", args->file, "The monthly count file")->required();
    // CLI::Range refuses days outside 1 to 31 at parse time.
    sub->add_option("--day", args->day,
                    "Day of the month whose hours the histogram shows "
                    "(default: today's day of the month)")
        ->check(CLI::Range(1, 31));
    add_workdir(sub, common);
    sub->add_option("--font", args->font, "Chart font: a fontconfig family name or a font file")
        ->capture_default_str();
    sub->add_option("--web-host", args->web_host,
                    "Host name of the network's web site, ending the upload image's title")
        ->capture_default_str();
    sub->callback([args, &common] { run_render(*args, common); });
}

// HROFFT work comes as nested commands; require_subcommand(1) makes exactly one of them needed.
void add_hrofft_command(CLI::App& app, CommonOptions& common) {
    auto* hrofft =
        app.add_subcommand("hrofft", "HROFFT pictures: echo analysis and the month's files");
    hrofft->require_subcommand(1);

    // Shared storage, written by the parser after this returns.
    auto pictures = std::make_shared<std::vector<std::string>>();
    auto* analyse_cmd = hrofft->add_subcommand(
        "analyse",
        "Print each picture's path and six results, tab-separated: count10 count20 "
        "count30 length10 length20 length30");
    analyse_cmd->add_option("PICTURE", *pictures, "HROFFT pictures (PNG)")->required();
    analyse_cmd->callback([pictures] { run_hrofft_analyse(*pictures); });

    auto picture = std::make_shared<std::string>();
    auto* month_cmd = hrofft->add_subcommand(
        "month",
        "Analyse every picture of the month PICTURE names into the day files, write "
        "the level files and the monthly count file, and print the latter's path");
    month_cmd->add_option("PICTURE", *picture, "One HROFFT picture of the month")->required();
    add_workdir(month_cmd, common);
    month_cmd->callback([picture, &common] { run_hrofft_month(*picture, common); });
}

// The arguments live in a shared_ptr; the callback reads them once parsing ends.
void add_live_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<LiveArgs>();
    auto* sub = app.add_subcommand(
        "live",
        "Follow a detection program's output live, as the window's Live menu does: the monthly "
        "count file is refreshed every hour, carried across month ends and reloaded every ten "
        "minutes. Prints one line per event (YYYY-MM-DD hh:mm:ss EVENT DETAILS); stops on "
        "SIGINT or SIGTERM (Ctrl-C, Ctrl-Break or the console's closing on Windows)");
    sub->add_option("SOURCE", args->source,
                    "manalyzer, msd, spectrumlab, meteorv8, vesk or hrofft (not with --resume)");
    sub->add_option("PATH", args->path,
                    "The file the Live menu's dialog would be answered with (msd: any .hor file "
                    "of the folder; vesk: the monthly count file to follow; hrofft: one HROFFT "
                    "picture of the current month)");
    // Excludes SOURCE and PATH, which run_live checks.
    sub->add_flag("--resume", args->resume,
                  "Start the live source of the working folder's last live start (the live "
                  "record LIVE.INI) without SOURCE and PATH, as a service does after a reboot");
    sub->add_flag("--at-logon", args->at_logon,
                  "Started at logon (the Startup shortcut): when live mode cannot start, the "
                  "console stays open with the reason until a key is pressed");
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
    // With TakeAll, every AT BY pair is appended to one flat list of texts.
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
    add_workdir(sub, common);
    sub->callback([args, &common] { run_live(*args, common); });
}

// --test and --month are exclusive at parse time; the callback picks the test or the month's
// upload.
void add_upload_command(CLI::App& app, CommonOptions& common) {
    auto month = std::make_shared<std::string>();
    auto* sub = app.add_subcommand(
        "upload",
        "Send a month's count file (vesk/) and JPEG (img/) to the server set in UPLOAD.INI; "
        "prints \"upload done FILE FILE\" (exit 0) or \"upload aborted REASON\" (exit 1)");
    // The flag's storage lives in a shared_ptr so that the callback can read it.
    auto test = std::make_shared<bool>(false);
    sub->add_option(
        "--month", *month,
        "The month to send, YYYY-MM (default: the station clock's); its images are drawn "
        "from its count file first when they are missing or older");
    sub->add_flag("--test", *test,
                  "Only test the connection, as the window's \"Test connection\" does: log in and "
                  "list the server's folder, store nothing; prints \"Connection test passed: "
                  "...\" (exit 0) or \"Connection test failed: REASON\" (exit 1)")
        ->excludes("--month");
    add_workdir(sub, common);
    sub->callback([month, test, &common] {
        if (*test)
            run_upload_test(common);
        else
            run_upload_month(*month, common);
    });
}

// The flag is required, so "alert" alone is a parse error.
void add_alert_command(CLI::App& app, CommonOptions& common) {
    auto* sub = app.add_subcommand(
        "alert",
        "The alerts by e-mail (set with config --alert-email ... --smtp-server ...): live mode "
        "mails the keeper when the station goes silent, uploads keep failing, the source "
        "shrinks, the disk fills, and when each clears");
    auto test = std::make_shared<bool>(false);
    sub->add_flag("--test", *test,
                  "Send one test mail and print what the mail server answered (exit 0 when it "
                  "took the mail, 1 when not)")
        ->required();
    add_workdir(sub, common);
    // The flag's storage lives as long as the callback: the parser writes it after this returns.
    sub->callback([&common, test] { run_alert_test(common); });
}

// Registers the status command; its time comes from --at, or now when empty.
void add_status_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<StatusArgs>();
    auto* sub = app.add_subcommand(
        "status",
        "Print the station at a glance: the live source, whether live mode runs (and which "
        "process), the last refresh, HROFFT picture and upload, the silence warning, and the "
        "current month's counts so far with today's hours");
    sub->add_option("--at", args->at,
                    "Show the counts of the month, day and hour of this time (YYYY-MM-DDThh:mm, "
                    "read as the program's clock) instead of now");
    add_workdir(sub, common);
    sub->callback([args, &common] { run_status(*args, common); });
}

// The default listen address is set before the option so it stays when --listen is not given.
void add_serve_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<ServeArgs>();
    args->listen = report::kDefaultListen;
    auto* sub = app.add_subcommand(
        "serve",
        "Serve the station page: the live state, the month's chart, upload image and counts, "
        "and the latest events, read-only, for a browser on a phone or another computer; beside "
        "a running live mode or on its own; stops on SIGINT or SIGTERM (Ctrl-C)");
    sub->add_option(
        "--listen", args->listen,
        "ADDRESS:PORT to listen on (default 127.0.0.1:8090, this computer only; port 0: "
        "any free port). Another address, such as 0.0.0.0:8090, needs the access token "
        "on every request: made on first use into the working folder's " +
            std::string("serve-token.txt") + " (mode 0600) and shown once");
    sub->add_option("--at", args->at,
                    "Show the station as of this time (YYYY-MM-DDThh:mm, read as the program's "
                    "clock) instead of now");
    add_workdir(sub, common);
    sub->callback([args, &common] { run_serve(*args, common); });
}

// Every config option writes into one map entry created by operator[]; std::map keeps references
// valid as entries are added, so each option's storage stays put.
void add_config_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<ConfigArgs>();
    // Every option's storage, by name; those given go to the command.
    auto values = std::make_shared<std::map<std::string, std::string>>();
    auto* sub = app.add_subcommand(
        "config",
        "Print the station's settings (the password never), or change them as the window "
        "does: the observer form (OBSERVER.INI), the upload period (COLOR.INI), the upload "
        "server (UPLOAD.INI, owner-only), the clock (SKYQUILT.INI) and the alerts by e-mail "
        "(ALERT.INI, owner-only)");
    // The group names only sort the options in the help.
    for (const OptionHelp& o : kObserverOptions)
        sub->add_option(o.option, (*values)[o.option], o.help)->group("Observer form");
    for (const OptionHelp& o : kOtherOptions)
        sub->add_option(o.option, (*values)[o.option], o.help)->group("Upload and clock");
    for (const OptionHelp& o : kAlertOptions)
        sub->add_option(o.option, (*values)[o.option], o.help)->group("Alerts by e-mail");
    // expected(0, 1) lets --smtp-password appear without a value, and type_name("") hides the
    // placeholder; only its presence is used, through count below.
    sub->add_option("--smtp-password", args->smtp_password,
                    "Ask for the mail server's password (typed without echo, or a line of "
                    "standard input, after the upload server's when both are asked)")
        ->expected(0, 1)
        ->type_name("")
        ->group("Alerts by e-mail");
    // Same as --smtp-password: only whether the flag was given counts.
    sub->add_option("--password", args->password,
                    "Ask for the server's password (typed without echo, or the first line of "
                    "standard input); never give it on the command line")
        ->expected(0, 1)
        ->type_name("")
        ->group("Upload and clock");
    add_workdir(sub, common);
    // Only options that appeared on the command line reach the command, so an option given with an
    // empty value differs from one not given.
    sub->callback([sub, args, values, &common] {
        for (const auto& [option, value] : *values)
            if (sub->count(option) > 0) args->given[option] = value;
        args->password_asked = sub->count("--password") > 0;
        args->smtp_password_asked = sub->count("--smtp-password") > 0;
        run_config(*args, common);
    });
}

}  // namespace

// Builds the parser, registers every subcommand over one shared CommonOptions, then parses; the
// chosen subcommand's callback runs inside parse. The exit code is 0, the parser's own code, a
// QuietFailure's code, or 1 for any other exception, whose message goes to stderr.
int run_command_line(int argc, char** argv) {
    CLI::App app{std::string(kProgramName) + " command-line tool", "skyquilt-cli"};
    app.set_version_flag("--version", kVersion);
    // Exactly one subcommand must be named.
    app.require_subcommand(1);
    CommonOptions common;
    add_import_command(app, common);
    add_show_command(app, common);
    add_render_command(app, common);
    add_hrofft_command(app, common);
    add_live_command(app, common);
    add_upload_command(app, common);
    add_status_command(app, common);
    add_alert_command(app, common);
    add_serve_command(app, common);
    add_config_command(app, common);
    try {
        // The arguments as the platform layer gives them.
        std::vector<std::string> arguments = skyquilt::app::program_arguments(argc, argv);
        std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version as ParseErrors; app.exit prints what fits and
        // returns the matching code.
        return app.exit(e);
    } catch (const QuietFailure& failure) {
        // The command has already printed its result line.
        return failure.code;
    } catch (const std::exception& e) {
        // A message may quote a file name or a file's contents: printed without escape codes.
        std::cerr << "skyquilt-cli: error: " << text::printable(e.what()) << '\n';
        return 1;
    }
    // Reached only when the subcommand's callback returned normally.
    return 0;
}

}  // namespace skyquilt::cli
