// skyquilt-cli config and upload --test: a headless station set up from an empty folder, as
// its keeper would, against a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/station/live_lock.hpp"
#include "core/station/observer.hpp"
#include "core/station/settings.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

const std::vector<std::string> kObserverArgs = {
    "--first-name", "Jeanne",  "--name",      "Du Pont", "--country",  "france",
    "--city",       "Lyon",    "--longitude", "4:50:7e", "--latitude", "45 45 0 N",
    "--frequency",  "143.050", "--receiver",  "FT-817",  "--email",    "jd@example.org"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

mode_t mode_of(const std::filesystem::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

std::string files_of(const std::filesystem::path& work) {
    std::string all;
    for (const char* name : {"OBSERVER.INI", "COLOR.INI", "UPLOAD.INI", "SKYQUILT.INI"})
        all += std::string(name) + ":" +
               (std::filesystem::exists(work / name) ? read_bytes(work / name) : "-") + "\n";
    return all;
}

// From an empty folder to a station whose live mode starts and whose server answers, with
// the commands of the README only.
TEST(CliConfig, sets_up_a_headless_station_from_an_empty_folder) {
    TempDir dir;
    const auto work = dir / "station";
    std::filesystem::create_directories(work);
    FtpServer server(serving(dir / "server").with_password("s3cret pw"));
    const std::string workdir = work.string();

    const CliRun set =
        run_cli_with_input(with(with({"config", "--workdir", workdir}, kObserverArgs),
                                {"--connection", "lan", "--period", "daily", "--hour", "3",
                                 "--server", "127.0.0.1", "--port", std::to_string(server.port()),
                                 "--password", "--connect-timeout", "5", "--clock", "ut"}),
                           "s3cret pw\n");
    ASSERT_EQ(set.exit_code, 0) << set.err;
    EXPECT_NE(set.out.find("Saved " + (work / "UPLOAD.INI").string()), std::string::npos)
        << set.out;
    EXPECT_EQ(set.out.find("incomplete"), std::string::npos) << set.out;

    // The files hold what the window would have written.
    const app::Observer o = app::load_observer(work / "OBSERVER.INI");
    EXPECT_EQ(o.name, "Du_Pont");
    EXPECT_EQ(o.name_for_files, "Du_Pont");
    EXPECT_EQ(o.country, "France ");  // the list's spelling, trailing blank included
    EXPECT_EQ(o.lon_deg + o.lon_min + o.lon_sec + o.lon_sign, "0045007-");
    EXPECT_EQ(o.lat_deg + o.lat_min + o.lat_sec + o.lat_sign, "454500+");
    EXPECT_EQ(o.email, "jd@example.org");
    const app::Settings s = app::load_settings(work / "COLOR.INI", {});
    EXPECT_EQ(s.connection, app::Connection::Dsl);
    EXPECT_EQ(s.period, app::Period::Daily);
    EXPECT_EQ(s.daily_hour, 3);
    const upload::UploadSettings u = upload::load_upload_settings(work / "UPLOAD.INI");
    EXPECT_EQ(u.server, "127.0.0.1");
    EXPECT_EQ(u.password, "s3cret pw");
    EXPECT_EQ(mode_of(work / "UPLOAD.INI"), 0600u);

    const CliRun shown = run_cli({"config", "--workdir", workdir});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    for (const char* line :
         {"  Form                  complete\n", "  Period                daily at 3h\n",
          "  Password              (set, not shown)\n", "  Clock                 ut\n",
          "  Country               France\n"})
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << " in\n" << shown.out;

    const CliRun tested = run_cli({"upload", "--test", "--workdir", workdir});
    EXPECT_EQ(tested.exit_code, 0) << tested.out << tested.err;
    EXPECT_EQ(tested.out.rfind("Connection test passed: logged in to 127.0.0.1 as echoshare, ", 0),
              0u)
        << tested.out;

    // The window's completeness gate lets live mode start on these files.
    write_bytes(dir / "msd" / "13-12-26.hor", "x|5\r\n");
    const CliRun live =
        run_cli({"live", "msd", (dir / "msd" / "13-12-26.hor").string(), "--simulate",
                 "2026-12-13T10:00", "2026-12-13T10:03", "--workdir", workdir});
    EXPECT_EQ(live.exit_code, 0) << live.out << live.err;

    for (const CliRun* run : {&set, &shown, &tested, &live})
        EXPECT_EQ((run->out + run->err).find("s3cret"), std::string::npos) << run->out;
}

// A password never comes from the command line, where the process list and the shell's
// history keep it; a mistaken one is refused without being repeated.
TEST(CliConfig, refuses_a_password_on_the_command_line_and_changes_nothing) {
    const std::vector<std::vector<std::string>> cases = {{"--password", "hunter22"},
                                                         {"--password=hunter22"}};
    for (const auto& password_args : cases) {
        TempDir dir;
        const std::string before = files_of(dir.path());
        const CliRun run = run_cli_with_input(
            with({"config", "--server", "ftp.example.org", "--workdir", dir.path().string()},
                 password_args),
            "typed\n");
        EXPECT_EQ(run.exit_code, 1) << password_args.back();
        EXPECT_NE(run.err.find("--password takes no value"), std::string::npos) << run.err;
        EXPECT_EQ((run.out + run.err).find("hunter22"), std::string::npos) << run.err;
        EXPECT_EQ(files_of(dir.path()), before);
    }
}

// Each mistaken value is named with what the option takes, and no file changes.
TEST(CliConfig, reports_a_bad_value_and_changes_nothing) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--longitude", "200:00:00E"}, "--longitude takes degrees, minutes, seconds and E or W"},
        {{"--latitude", "45:45:00E"}, "--latitude takes degrees, minutes, seconds and N or S"},
        {{"--longitude-decimal", "4.8.3"}, "--longitude-decimal takes decimal degrees"},
        {{"--connection", "wifi"}, "--connection takes one of none, modem, lan"},
        {{"--connection", "lan", "--period", "weekly"},
         "--period takes one of 10mn, hourly, 6h, 12h, daily"},
        {{"--period", "6h"}, "an upload period needs a connection type"},
        {{"--connection", "lan", "--period", "6h", "--hour", "4"},
         "--hour is the hour of the daily upload"},
        {{"--port", "70000"}, "--port takes a number from 1 to 65535"},
        {{"--passive", "maybe"}, "--passive takes yes or no"},
        {{"--clock", "gmt"}, "--clock takes ut or local"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const CliRun run =
            run_cli(with({"config", "--city", "Lyon", "--workdir", dir.path().string()}, c.args));
        EXPECT_EQ(run.exit_code, 1) << c.args.front();
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(files_of(dir.path()).find("Lyon"), std::string::npos) << c.args.front();
    }
}

// A value with a control character would shift every later line of its file (a CR LF in the
// city cut the form in two; one in the remote folder wrote a password of its own), and an
// e-mail letter that scrambles to a line end would read back cut: each is refused, naming
// the option, and no file changes. The e-mail's other letters keep their scrambling.
TEST(CliConfig, refuses_values_the_files_cannot_keep_and_changes_nothing) {
    TempDir dir;
    const std::string work = dir.path().string();
    ASSERT_EQ(run_cli_with_input(with(with({"config", "--workdir", work}, kObserverArgs),
                                      {"--server", "127.0.0.1", "--password"}),
                                 "pulsar\n")
                  .exit_code,
              0);
    const std::string before = files_of(dir.path());
    struct Case {
        std::vector<std::string> args;
        std::string input;  // standard input, for --password
        const char* said;
    };
    const Case cases[] = {
        {{"--city", "Lyon\r\nVilleurbanne"}, "", "--city holds a control character"},
        {{"--remote-folder", "up\r\n[PASSWORD]\r\nhijacked"},
         "",
         "--remote-folder holds a control"},
        {{"--first-name", "Jean\tne"}, "", "--first-name holds a control character"},
        {{"--user", "echo\x1b[2Jshare"}, "", "--user holds a control character"},
        {{"--password"}, "pul\rsar\n", "the password holds a control character"},
        {{"--password"}, std::string("pul\0sar\n", 8), "the password holds a control character"},
        {{"--email", "jd\xC2\xA8@example.org"}, "", "holds a diaeresis or a macron sign"},
        {{"--email", "jd\xC2\xAF@example.org"}, "", "holds a diaeresis or a macron sign"},
    };
    for (const Case& c : cases) {
        const CliRun run = run_cli_with_input(with({"config", "--workdir", work}, c.args), c.input);
        EXPECT_EQ(run.exit_code, 1) << c.args.front();
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(files_of(dir.path()), before) << c.args.front();
    }
    // The station is as it was: complete, and an accented e-mail reads back whole.
    const CliRun accented =
        run_cli({"config", "--workdir", work, "--email", "j\xC3\xBC@example.org"});
    ASSERT_EQ(accented.exit_code, 0) << accented.err;
    EXPECT_EQ(accented.out.find("incomplete"), std::string::npos) << accented.out;
    EXPECT_EQ(app::load_observer(dir / "OBSERVER.INI").email, "j\xFC@example.org");
}

// A live run keeps the files in memory and writes them back at its stop: a change under it
// is refused; looking is not.
TEST(CliConfig, refuses_changes_while_live_mode_runs_but_still_prints) {
    TempDir dir;
    const app::LiveLock live(dir.path(), "skyquilt");
    const CliRun change = run_cli({"config", "--city", "Lyon", "--workdir", dir.path().string()});
    EXPECT_EQ(change.exit_code, 1);
    EXPECT_NE(change.err.find("Live mode already runs in this working folder: skyquilt, process"),
              std::string::npos)
        << change.err;
    EXPECT_NE(change.err.find("stop it first"), std::string::npos) << change.err;
    EXPECT_EQ(read_bytes(dir / "OBSERVER.INI").find("Lyon"), std::string::npos);
    EXPECT_EQ(run_cli({"config", "--workdir", dir.path().string()}).exit_code, 0);
}

// The missing fields are named by config and by live's refusal, not only "incomplete".
TEST(CliConfig, names_the_missing_fields_of_the_observer_form) {
    TempDir dir;
    const CliRun set = run_cli({"config", "--first-name", "Jeanne", "--city", "Lyon", "--frequency",
                                "143.050", "--workdir", dir.path().string()});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    // The default file's "RECEIVER" is long enough to pass, as in the window.
    const std::string missing =
        "missing Country, Longitude East or West, Latitude North or South and Your email";
    EXPECT_NE(set.out.find("The observer form is incomplete, " + missing), std::string::npos)
        << set.out;
    EXPECT_NE(
        run_cli({"config", "--workdir", dir.path().string()}).out.find("incomplete, " + missing),
        std::string::npos);

    // Fields that pass but still hold the default file's text are named, as a note.
    const std::string defaults =
        "Antenna, Azimut, Elevation, Pre-Amplifier, Receiver, Observing "
        "Method and Computer Type (shown so on the public image)";
    EXPECT_NE(set.out.find("Still the default text: " + defaults), std::string::npos) << set.out;
    EXPECT_NE(run_cli({"config", "--workdir", dir.path().string()}).out.find(defaults),
              std::string::npos);

    write_bytes(dir / "src" / "13-12-26.hor", "x|5\r\n");
    const CliRun live =
        run_cli({"live", "msd", (dir / "src" / "13-12-26.hor").string(), "--simulate",
                 "2026-12-13T10:00", "2026-12-13T10:01", "--workdir", dir.path().string()});
    EXPECT_EQ(live.exit_code, 1);
    EXPECT_NE(live.err.find("is incomplete, " + missing + ": fill it in first"), std::string::npos)
        << live.err;
}

// "Test connection" without the window: the server's answer, never the password.
TEST(CliUploadTest, says_whether_the_server_lets_the_station_in) {
    TempDir dir;
    FtpServer server(serving(dir / "server").with_password("right-pw"));
    struct Case {
        int port;
        const char* password;
        int exit_code;
        std::string said;
    };
    const int nobody = closed_port();
    const Case cases[] = {
        {server.port(), "right-pw", 0,
         "Connection test passed: logged in to 127.0.0.1 as echoshare, "},
        {server.port(), "wrong-pw", 1, "Connection test failed: "},
        {nobody, "right-pw", 1,
         "Connection test failed: Cannot connect to 127.0.0.1 port " + std::to_string(nobody)},
    };
    for (const Case& c : cases) {
        upload::UploadSettings s;
        s.server = "127.0.0.1";
        s.port = c.port;
        s.password = c.password;
        s.connect_timeout_s = 5;
        s.transfer_timeout_s = 10;
        upload::save_upload_settings(dir / "UPLOAD.INI", s);
        const CliRun run = run_cli({"upload", "--test", "--workdir", dir.path().string()});
        EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
        EXPECT_EQ(run.out.rfind(c.said, 0), 0u) << run.out;
        EXPECT_EQ((run.out + run.err).find("-pw"), std::string::npos) << run.out;
        EXPECT_TRUE(std::filesystem::is_empty(server.root()));  // a test stores nothing
    }
}

// A hand-written UPLOAD.INI that others can read is reported with the command that mends it,
// and config's own write mends it.
TEST(CliUploadTest, reports_an_upload_ini_that_others_can_read) {
    TempDir dir;
    write_bytes(dir / "UPLOAD.INI",
                "[SERVER]\r\n127.0.0.1\r\n[PORT]\r\n1\r\n[PASSWORD]\r\nxyz-pw\r\n");
    std::filesystem::permissions(dir / "UPLOAD.INI", std::filesystem::perms(0644));
    const std::string mend = "mend it with: chmod 600 '" + (dir / "UPLOAD.INI").string() + "'";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"config"}, {"upload", "--test"}}) {
        const CliRun run = run_cli(with(args, {"--workdir", dir.path().string()}));
        EXPECT_NE(run.err.find("UPLOAD.INI (" + (dir / "UPLOAD.INI").string() +
                               ") can be read by other users of this computer (mode 0644)"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(mend), std::string::npos) << run.err;
        EXPECT_EQ((run.out + run.err).find("xyz-pw"), std::string::npos);
    }
    // Live mode says it at its start, among its events.
    write_complete_station(dir.path());
    write_bytes(dir / "msd" / "13-12-26.hor", "x|5\r\n");
    const CliRun live =
        run_cli({"live", "msd", (dir / "msd" / "13-12-26.hor").string(), "--simulate",
                 "2026-12-13T10:00", "2026-12-13T10:01", "--workdir", dir.path().string()});
    EXPECT_EQ(live.exit_code, 0) << live.err;
    EXPECT_NE(live.out.find(" message UPLOAD.INI ("), std::string::npos) << live.out;
    EXPECT_NE(live.out.find(mend), std::string::npos) << live.out;
    const CliRun fix = run_cli({"config", "--port", "2121", "--workdir", dir.path().string()});
    EXPECT_EQ(fix.exit_code, 0) << fix.err;
    EXPECT_EQ(mode_of(dir / "UPLOAD.INI"), 0600u);
    EXPECT_EQ(run_cli({"config", "--workdir", dir.path().string()}).err, "");
}

}  // namespace
}  // namespace skyquilt::testing
