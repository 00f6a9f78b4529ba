// A station left alone: the service unit's command resumes the saved live source, one live
// mode per working folder (the second refused, a killed one taken over, SIGTERM a clean stop),
// and `status` after a run.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "cli/background_cli.hpp"
#include "cli/http_client.hpp"
#include "cli/run_cli.hpp"
#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/station/observer.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

const std::filesystem::path kPackaging = std::filesystem::path(SKYQUILT_SOURCE_DIR) / "packaging";

// Meteor MSD Soft's file of 31 December 2026: hour h counts 10 + h, hour 3 counts nothing.
std::filesystem::path write_msd_day(const std::filesystem::path& work) {
    return testing::write_msd_day(work / "msd", 2026, 12, 31,
                                  [](int h) { return h == 3 ? 0 : 10 + h; });
}

std::string line_of(const std::string& out, const std::string& label) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(label + ":", 0) == 0) {
            const auto value = line.find_first_not_of(' ', label.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    return "(no " + label + " line)";
}

// KEY=VALUE lines of a systemd environment file; comments and blank lines skipped.
std::map<std::string, std::string> read_environment_file(const std::filesystem::path& file) {
    std::map<std::string, std::string> values;
    for (const std::string& line : text::read_lines(file)) {
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

// The unit's ExecStart words with ${VAR} replaced from `env`; the first word is the program.
std::vector<std::string> exec_start(const std::filesystem::path& unit,
                                    const std::map<std::string, std::string>& env) {
    for (const std::string& line : text::read_lines(unit)) {
        if (line.rfind("ExecStart=", 0) != 0) continue;
        std::istringstream words(line.substr(10));
        std::vector<std::string> out;
        for (std::string w; words >> w;) {
            for (auto at = w.find("${"); at != std::string::npos; at = w.find("${")) {
                const auto end = w.find('}', at);
                const std::string name = w.substr(at + 2, end - at - 2);
                EXPECT_TRUE(env.count(name)) << name << " is not set by the environment file";
                w.replace(at, end - at + 1, env.count(name) ? env.at(name) : "");
            }
            out.push_back(w);
        }
        return out;
    }
    ADD_FAILURE() << "no ExecStart line in " << unit;
    return {};
}

TEST(Service, the_units_command_resumes_the_saved_live_source) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    const auto hor = write_msd_day(work);
    const auto first = run_cli({"live", "msd", hor.string(), "--workdir", work.string(),
                                "--simulate", "2026-12-31T01:00", "2026-12-31T01:30"});
    ASSERT_EQ(first.exit_code, 0) << first.err;

    // The packaged environment file, with this test's station as its working folder.
    auto env = read_environment_file(kPackaging / "skyquilt-live.default");
    ASSERT_TRUE(env.count("SKYQUILT_WORKDIR"));
    env["SKYQUILT_WORKDIR"] = work.string();
    std::vector<std::string> command = exec_start(kPackaging / "skyquilt-live.service", env);
    ASSERT_FALSE(command.empty());
    ASSERT_EQ(std::filesystem::path(command[0]).filename(), "skyquilt-cli") << command[0];
    command.erase(command.begin());
    command.insert(command.end(), {"--simulate", "2026-12-31T05:00", "2026-12-31T06:10"});
    const auto resumed = run_cli(command);
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("2026-12-31 05:00:00 start msd " + hor.string()), std::string::npos)
        << resumed.out;
    EXPECT_NE(resumed.out.find("2026-12-31 06:10:00 stop"), std::string::npos) << resumed.out;
    data::MonthMatrix m;
    m.clear();
    data::read_monthly_file(work / "vesk" / "Dupont_122026vesk.TXT", m);
    EXPECT_EQ(m.at(31, 23), 33);  // the source's whole day, read again by the resumed run
}

// HROFFT resumes with the newest picture of its folder, but not with a stray name dated after
// the clock (a copied file, a wrong clock on the machine that wrote it): that one would make
// the month run cover a month to come.
TEST(Service, an_hrofft_resume_takes_the_newest_picture_not_one_from_the_future) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    const auto pictures = work / "hrofft";
    for (const char* name : {"RS2612310920.png", "RS2612310930.png", "RS2612311950.png",
                             "RS2701010000.png", "RS9912312350.png"})
        write_bytes(pictures / name, "");
    app::Settings settings;
    settings.working_folder = work.string();
    settings.source_folder = pictures.string();
    settings.live_source = "HROFFT";
    app::save_settings(work / "COLOR.INI", settings);
    app::ProgramOptions options;
    options.live_file = (pictures / "RS2612310920.png").string();
    app::save_program_options(work / app::kProgramOptionsFile, options);

    const auto resumed = run_cli({"live", "--resume", "--workdir", work.string(), "--simulate",
                                  "2026-12-31T10:05", "2026-12-31T10:06"});
    EXPECT_NE(resumed.out.find("2026-12-31 10:05:00 start hrofft " +
                               (pictures / "RS2612310930.png").string()),
              std::string::npos)
        << resumed.out << resumed.err;
}

// A station folder "original" copied whole to "copy": the copy's COLOR.INI names the original.
struct CopiedStation {
    std::filesystem::path original, copy;
    // What a command run on the copy says once on stderr.
    std::string warning() const {
        return "skyquilt-cli: warning: " + (copy / "COLOR.INI").string() +
               " names another working folder (" + original.string() + "); working in " +
               copy.string() + " as --workdir says\n";
    }
};

CopiedStation copied_station(const TempDir& dir) {
    const CopiedStation s{dir / "original", dir / "copy"};
    write_complete_station(s.original);
    write_msd_day(s.original);
    app::Settings settings;
    settings.working_folder = s.original.string();
    settings.source_folder = (s.original / "msd").string();
    app::save_settings(s.original / "COLOR.INI", settings);
    std::filesystem::copy(s.original, s.copy, std::filesystem::copy_options::recursive);
    return s;
}

// A station folder copied whole: its COLOR.INI names the folder it was copied from. The copy
// given as --workdir is the station: the original is left alone, and the command says once
// that COLOR.INI named another folder. The same folder spelled another way is no other folder.
TEST(Service, a_copied_station_folder_works_on_the_copy_not_the_original) {
    TempDir dir;
    const CopiedStation station = copied_station(dir);
    const auto& [original, copy] = station;
    const auto entries = [](const std::filesystem::path& folder) {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(folder))
            ++n;
        return n;
    };
    const std::size_t original_entries = entries(original);

    const std::string warning = station.warning();
    const auto run = run_cli({"live", "msd", (copy / "msd" / "31-12-26.hor").string(), "--workdir",
                              copy.string(), "--simulate", "2026-12-31T20:50", "2026-12-31T21:10"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, warning);
    EXPECT_TRUE(std::filesystem::exists(copy / "vesk" / "Dupont_122026vesk.TXT"));
    EXPECT_TRUE(std::filesystem::exists(copy / "live-status.txt"));
    EXPECT_EQ(entries(original), original_entries) << "the original station was written";
    // The copy's COLOR.INI now names the copy itself.
    EXPECT_EQ(text::read_lines(copy / "COLOR.INI").at(3), copy.string());

    const auto status = run_cli({"status", "--workdir", (original / ".." / "original").string()});
    EXPECT_EQ(status.err, "");
    std::filesystem::create_directory_symlink(copy, dir / "link");
    const auto linked = run_cli({"status", "--workdir", (dir / "link").string()});
    EXPECT_EQ(linked.err, "");
}

// Every command follows the same rule: in a copied station folder whose COLOR.INI names the
// original, the copy given as --workdir is the station, the command says so once, and the
// original is left alone.
TEST(Service,
     every_command_works_on_the_folder_given_and_says_once_that_the_settings_name_another) {
    TempDir dir;
    const CopiedStation station = copied_station(dir);
    const auto& [original, copy] = station;
    const std::string warning = station.warning();
    const std::string month_file = "Dupont_122026vesk.TXT";
    const std::filesystem::path msd = copy / "msd";
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path written;  // in the copy; empty: writes nothing there
    };
    const Case cases[] = {
        {{"import", "msd", msd.string(), "--month", "2026-12"}, copy / "vesk" / month_file},
        {{"render", (copy / "vesk" / month_file).string(), "--day", "31"},
         copy / "img" / "Dupont_122026.png"},
        {{"status", "--at", "2026-12-31T21:20"}, {}},
        {{"config"}, {}},
        {{"upload", "--test"}, {}},
        {{"live", "msd", (msd / "31-12-26.hor").string(), "--simulate", "2026-12-31T20:50",
          "2026-12-31T21:00"},
         copy / "live-status.txt"},
    };
    const auto listing = [](const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            names.push_back(e.path().string() + " " +
                            std::to_string(e.last_write_time().time_since_epoch().count()));
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing(original);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--workdir", copy.string()});
        const CliRun run = run_cli(args);
        EXPECT_EQ(run.err.rfind(warning, 0), 0u) << run.err;
        // Said once, not once per file read.
        EXPECT_EQ(run.err.find(warning, warning.size()), std::string::npos) << run.err;
        if (!c.written.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.written)) << run.err;
        }
        EXPECT_EQ(listing(original), before) << "the original station was written";
    }
}

// The optional page unit's command, with the packaged environment file: the station page of
// the same working folder, on the address the file names (here any free port).
TEST(Service, the_page_units_command_serves_the_station_page) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    auto env = read_environment_file(kPackaging / "skyquilt-live.default");
    ASSERT_EQ(env["SKYQUILT_SERVE"], "127.0.0.1:8090");
    env["SKYQUILT_WORKDIR"] = work.string();
    env["SKYQUILT_SERVE"] = "127.0.0.1:0";
    std::vector<std::string> command = exec_start(kPackaging / "skyquilt-serve.service", env);
    ASSERT_FALSE(command.empty());
    ASSERT_EQ(std::filesystem::path(command[0]).filename(), "skyquilt-cli") << command[0];
    command.erase(command.begin());
    BackgroundCli serve(command);
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto page = http_get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<h1 id=\"station\">Jean Dupont</h1>"), std::string::npos);
    EXPECT_EQ(serve.stop(), 0) << serve.err();
}

struct NoResume {
    const char* name;
    std::function<void(const std::filesystem::path& work)> prepare;
    std::vector<std::string> args;  // after "live"
    const char* error;
};

void PrintTo(const NoResume& c, std::ostream* os) { *os << c.name; }

class ServiceNoResume : public ::testing::TestWithParam<NoResume> {};

TEST_P(ServiceNoResume, is_a_clear_error_that_writes_nothing) {
    TempDir dir;
    write_complete_station(dir.path());
    GetParam().prepare(dir.path());
    std::vector<std::string> args = {"live"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.insert(args.end(), {"--workdir", dir.path().string()});
    const auto run = run_cli(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    for (const char* sub : {"data", "img", "vesk"})
        EXPECT_FALSE(std::filesystem::exists(dir / sub));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceNoResume,
    ::testing::Values(
        NoResume{"first_start", [](const auto&) {}, {"--resume"}, "it has no COLOR.INI"},
        NoResume{"no_source_chosen",
                 [](const auto& work) {
                     app::write_default_settings(work / "COLOR.INI", work.string(), work.string(),
                                                 "Linux");
                 },
                 {"--resume"},
                 "COLOR.INI names no live source"},
        // A file opened for viewing leaves "VESK FILE" in COLOR.INI but nothing to resume.
        NoResume{"source_without_its_file",
                 [](const auto& work) {
                     app::Settings s;
                     s.working_folder = s.source_folder = work.string();
                     s.live_source = "VESK FILE";
                     app::save_settings(work / "COLOR.INI", s);
                 },
                 {"--resume"},
                 "LIVE.INI keeps no file of a live start"},
        NoResume{"resume_with_a_source",
                 [](const auto&) {},
                 {"--resume", "msd", "x.hor"},
                 "--resume takes no SOURCE or PATH"},
        NoResume{"neither", [](const auto&) {}, {}, "live needs SOURCE and PATH, or --resume"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Startup shortcut's command in a station that has nothing to resume: the console (here
// no terminal, so nobody to wait for) shows the reason, and the keeper finds it later in the
// event log and in `status`, until live mode runs there again.
TEST(Service, a_logon_start_that_cannot_resume_leaves_its_reason_for_the_keeper) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    app::write_default_settings(work / "COLOR.INI", work.string(), work.string(), "Linux");
    const std::string none;
    const auto logon =
        run_cli_with_input({"live", "--resume", "--at-logon", "--workdir", work.string()}, none);
    EXPECT_EQ(logon.exit_code, 1);
    EXPECT_NE(logon.err.find("COLOR.INI names no live source"), std::string::npos) << logon.err;
    EXPECT_EQ(logon.err.find("Press"), std::string::npos) << "no terminal, no wait: " << logon.err;

    std::string log;
    for (const auto& f : std::filesystem::directory_iterator(work / "events"))
        log += read_bytes(f.path());
    EXPECT_NE(log.find(" start-failed No live mode to resume in " + work.string()),
              std::string::npos)
        << log;
    const auto status = run_cli({"status", "--workdir", work.string()});
    EXPECT_EQ(line_of(status.out, "Live mode").rfind("not running: the start of ", 0), 0u)
        << status.out;
    EXPECT_NE(line_of(status.out, "Live mode").find("failed: No live mode to resume"),
              std::string::npos)
        << status.out;

    // Live mode started since (a run on a later simulated day): the failure is old news.
    const auto hor = write_msd_day(work);
    ASSERT_EQ(run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                       "2026-12-31T01:00", "2026-12-31T01:10"})
                  .exit_code,
              0);
    const auto after = run_cli({"status", "--workdir", work.string(), "--at", "2026-12-31T02:00"});
    EXPECT_EQ(line_of(after.out, "Live mode").find("failed"), std::string::npos) << after.out;

    // A folder that is no station gets no event log of its own; the reason is still told.
    const auto bare = dir / "not a station";
    std::filesystem::create_directories(bare);
    const auto nothing =
        run_cli_with_input({"live", "--resume", "--at-logon", "--workdir", bare.string()}, none);
    EXPECT_EQ(nothing.exit_code, 1);
    EXPECT_NE(nothing.err.find("it has no COLOR.INI"), std::string::npos) << nothing.err;
    EXPECT_FALSE(std::filesystem::exists(bare / "events"));
}

TEST(Service, one_live_mode_per_folder_sigterm_stops_it_and_a_killed_one_is_taken_over) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    const auto hor = write_msd_day(work);
    const std::vector<std::string> resume = {"live", "--resume", "--workdir", work.string()};
    ASSERT_EQ(run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                       "2026-12-31T01:00", "2026-12-31T01:05"})
                  .exit_code,
              0);

    BackgroundCli first(resume);
    // The start is written once the live lock is held.
    ASSERT_TRUE(first.wait_for(" write ", false, std::chrono::seconds(30)))
        << (first.out() + first.err());
    const std::string named = "skyquilt-cli, process " + std::to_string(first.pid());
    std::vector<std::string> second = resume;
    second.insert(second.end(), {"--simulate", "2026-12-31T05:00", "2026-12-31T06:00"});
    const auto refused = run_cli(second);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("Live mode already runs in this working folder: " + named),
              std::string::npos)
        << refused.err;
    // Viewing and status stay allowed.
    const auto status = run_cli({"status", "--workdir", work.string()});
    EXPECT_EQ(status.exit_code, 0) << status.err;
    EXPECT_EQ(line_of(status.out, "Live mode"), "running (" + named + ")") << status.out;

    EXPECT_EQ(first.stop(SIGTERM), 0) << (first.out() + first.err());
    EXPECT_NE((first.out() + first.err()).find(" stop"), std::string::npos)
        << (first.out() + first.err());
    const auto stopped = run_cli({"status", "--workdir", work.string()});
    EXPECT_EQ(line_of(stopped.out, "Live mode").rfind("not running (stopped ", 0), 0u)
        << stopped.out;

    // A live mode killed outright leaves its lock file; the next start takes it over.
    BackgroundCli killed(resume);
    ASSERT_TRUE(killed.wait_for(" write ", false, std::chrono::seconds(30)))
        << (killed.out() + killed.err());
    const pid_t killed_pid = killed.pid();
    // Killed once its start is in the status file (the start's first write comes before).
    const auto status_file = work / "live-status.txt";
    bool recorded = false;
    for (int i = 0; i < 600 && !recorded; ++i) {
        recorded = read_bytes(status_file).find("pid = " + std::to_string(killed_pid)) !=
                   std::string::npos;
        if (!recorded) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(recorded) << read_bytes(status_file);
    killed.stop(SIGKILL);
    const auto after_kill = run_cli({"status", "--workdir", work.string()});
    EXPECT_NE(line_of(after_kill.out, "Live mode").find("ended without stopping"),
              std::string::npos)
        << after_kill.out;
    EXPECT_NE(line_of(after_kill.out, "Live mode").find(std::to_string(killed_pid)),
              std::string::npos)
        << after_kill.out;
    const auto taken_over = run_cli(second);
    EXPECT_EQ(taken_over.exit_code, 0) << taken_over.err;
}

// A day counted 0 every hour was observed: a day with data, only without meteors.
TEST(Status, a_day_of_zeros_is_a_day_with_data) {
    TempDir dir;
    const auto work = dir / "station";
    write_uploading_station(work, work / "msd", local_server(closed_port()));
    data::MonthMatrix m;
    m.clear();
    for (int h = 0; h < 24; ++h) {
        m.at(1, h) = 0;
        m.at(2, h) = h == 5 ? 3 : 0;
    }
    std::filesystem::create_directories(work / "vesk");
    data::write_monthly_file(work / "vesk" / "Dupont_122026vesk.TXT", m, "dec",
                             app::load_observer(work / "OBSERVER.INI"));
    const auto status = run_cli({"status", "--workdir", work.string(), "--at", "2026-12-03T10:00"});
    ASSERT_EQ(status.exit_code, 0) << status.err;
    EXPECT_EQ(line_of(status.out, "Month 12/2026"),
              "3 meteors, 2 days with data (Dupont_122026vesk.TXT)")
        << status.out;
}

TEST(Status, after_a_short_run_shows_the_source_the_last_events_and_the_counts) {
    TempDir dir;
    const auto work = dir / "station";
    write_uploading_station(work, work / "msd", local_server(closed_port()));
    const auto hor = write_msd_day(work);

    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T20:50", "2026-12-31T21:20"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto status = run_cli({"status", "--workdir", work.string(), "--at", "2026-12-31T21:20"});
    ASSERT_EQ(status.exit_code, 0) << status.err;
    const std::string& out = status.out;
    EXPECT_EQ(line_of(out, "Live source"), "MSD, " + hor.string()) << out;
    EXPECT_EQ(line_of(out, "Live mode"), "not running (stopped 2026-12-31 21:20:00)") << out;
    EXPECT_EQ(line_of(out, "Last refresh"),
              "2026-12-31 21:00:00, ok: wrote " + (work / "vesk/Dupont_122026vesk.TXT").string())
        << out;
    EXPECT_EQ(line_of(out, "Last picture"), "none since the live start") << out;
    EXPECT_EQ(line_of(out, "Last upload").rfind("2026-12-31 21:15:00, aborted: ", 0), 0u) << out;
    // 10 + h for the 23 hours other than hour 3: 23 * 10 + (0 + ... + 23) - 3.
    EXPECT_EQ(line_of(out, "Month 12/2026"), "503 meteors, 1 day with data (Dupont_122026vesk.TXT)")
        << out;
    EXPECT_EQ(line_of(out, "Today (31)").substr(0, 26), "0h:10 1h:11 2h:12 3h:0 4h:") << out;
    // Hour 3 counted 0: a deaf hour, not a missing one.
    EXPECT_EQ(line_of(out, "Without meteors"), "1 of the 21 finished hours today (counted 0)")
        << out;
    EXPECT_EQ(line_of(out, "Without data"),
              "0 of the 21 finished hours today (no count, ??? in the file)")
        << out;

    // A damaged status file is unknown, not a failure.
    write_bytes(work / "live-status.txt", std::string("\0\x89garbage", 9));
    const auto damaged = run_cli({"status", "--workdir", work.string()});
    EXPECT_EQ(damaged.exit_code, 0) << damaged.err;
    EXPECT_EQ(line_of(damaged.out, "Last refresh").rfind("unknown", 0), 0u) << damaged.out;
}

// Whether `text` holds `word` not followed by more of a name ("--at" is not in "--atx").
bool names_word(const std::string& text, const std::string& word) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end == text.size() ||
            !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            return true;
    }
    return false;
}

// Every option and subcommand the tool's help lists is in its manual page.
TEST(ManPage, names_every_subcommand_and_option_of_the_help) {
    std::string man = read_bytes(kPackaging / "skyquilt-cli.1");
    for (auto at = man.find("\\-"); at != std::string::npos; at = man.find("\\-", at))
        man.replace(at, 2, "-");
    const std::vector<std::vector<std::string>> helps = {{"--help"},
                                                         {"import", "--help"},
                                                         {"show", "--help"},
                                                         {"render", "--help"},
                                                         {"hrofft", "--help"},
                                                         {"hrofft", "analyse", "--help"},
                                                         {"hrofft", "month", "--help"},
                                                         {"live", "--help"},
                                                         {"upload", "--help"},
                                                         {"status", "--help"},
                                                         {"serve", "--help"},
                                                         {"alert", "--help"},
                                                         {"config", "--help"}};
    for (const auto& args : helps) {
        const auto help = run_cli(args);
        ASSERT_EQ(help.exit_code, 0) << help.err;
        // Subcommands of `hrofft` have their sections as "hrofft analyse".
        const std::string section = ".SS " + (args.size() > 1 ? args[0] + " " : std::string());
        std::istringstream in(help.out);
        bool subcommands = false;
        for (std::string line; std::getline(in, line);) {
            if (line == "Subcommands:") subcommands = true;
            std::string first;
            std::istringstream(line) >> first;
            if (first.rfind("-", 0) == 0) {
                std::istringstream names(first);
                for (std::string name; std::getline(names, name, ',');) {
                    if (name.rfind("--", 0) != 0) continue;
                    EXPECT_TRUE(names_word(man, name)) << name << " of " << args[0];
                }
            } else if (subcommands && line.rfind("  ", 0) == 0) {
                EXPECT_TRUE(names_word(man, section + first)) << section + first;
            }
        }
    }
}

}  // namespace
}  // namespace skyquilt::testing
