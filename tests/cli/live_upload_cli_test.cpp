// skyquilt-cli live with uploads to a real FTP server on 127.0.0.1, on a simulated clock.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/station/settings.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// A station on a permanent line that uploads every ten minutes to 127.0.0.1:port, with a
// Meteor MSD folder holding 31 December 2026.
std::filesystem::path station_uploading_to(const std::filesystem::path& work, int port,
                                           const std::string& host = "127.0.0.1") {
    // Uses the `local_server(port)` settings with the host replaced. Returns the path of the 31
    // December `.hor` file, whose hour h count is 10 + h.
    upload::UploadSettings server = local_server(port);
    server.server = host;
    write_uploading_station(work, work / "msd", server);
    return write_msd_day(work / "msd", 2026, 12, 31, [](int h) { return 10 + h; });
}

// Returns the lines of `out` that contain `text`, in order.
std::vector<std::string> lines_with(const std::string& out, const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

TEST(LiveCliUpload, the_armed_transfer_sends_both_files_every_ten_minutes) {
    TempDir dir;
    FtpServer server(serving(dir / "server"));
    const auto work = dir / "work";
    const auto hor = station_uploading_to(work, server.port());
    // A half-hour run from 20:00 to 20:30 on the simulated clock.
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T20:00", "2026-12-31T20:30"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto done = lines_with(run.out, " upload done ");
    // Three completed uploads in the half hour, the first at 20:05.
    ASSERT_EQ(done.size(), 3u) << run.out;
    EXPECT_EQ(done[0].substr(0, 20), "2026-12-31 20:05:00 ") << done[0];
    // `substr(20)` skips the "YYYY-MM-DD hh:mm:ss " stamp, which is 20 characters.
    EXPECT_EQ(done[0].substr(20), "upload done Dupont_122026vesk.TXT Dupont_122026.jpg");
    for (const char* name : {"vesk/Dupont_122026vesk.TXT", "img/Dupont_122026.jpg"}) {
        const std::filesystem::path file = work / name;
        // The server must hold copies identical to the workdir files, stored under its root by
        // file name alone.
        EXPECT_EQ(read_bytes(server.root() / file.filename()), read_bytes(file)) << name;
    }
    EXPECT_EQ(run.out.find("pulsar"), std::string::npos);
}

TEST(LiveCliUpload, a_server_that_is_down_aborts_the_upload_and_live_mode_goes_on) {
    TempDir dir;
    const auto work = dir / "work";
    // `closed_port` gives a port to connect to that is expected to refuse the connection.
    const auto hor = station_uploading_to(work, closed_port());
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T20:00", "2026-12-31T21:01"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // In 61 minutes the attempts at 20:05, 20:15 and so on up to 20:55 make six aborts. The hourly
    // write at 21:00 and the stop still happen.
    EXPECT_EQ(lines_with(run.out, " upload aborted Cannot connect").size(), 6u) << run.out;
    EXPECT_EQ(lines_with(run.out, "2026-12-31 21:00:00 write ").size(), 1u) << run.out;
    EXPECT_EQ(lines_with(run.out, " stop").size(), 1u) << run.out;
}

// A simulated run's months are not the station's: they are not sent to a server elsewhere
// (the network's own, perhaps) unless asked for. A server on this machine still gets them.
TEST(LiveCliUpload, a_simulated_run_uploads_only_to_this_machine_unless_told_otherwise) {
    TempDir dir;
    const auto work = dir / "work";
    // 192.0.2.1 is a documentation address: never this machine, never a real server.
    const auto hor = station_uploading_to(work, 21, "192.0.2.1");
    // Shortens both timeouts so that the forced attempts to an unreachable address end quickly.
    upload::UploadSettings server = upload::load_upload_settings(work / "UPLOAD.INI");
    server.connect_timeout_s = 1;
    server.transfer_timeout_s = 2;
    upload::save_upload_settings(work / "UPLOAD.INI", server);
    const std::vector<std::string> args = {
        "live",        "msd",        hor.string(),       "--workdir",
        work.string(), "--simulate", "2026-12-31T20:00", "2026-12-31T20:30"};
    const auto run = run_cli(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Every upload line, three in the half hour, must be the skip.
    const auto skipped = lines_with(run.out, " upload ");
    ASSERT_EQ(skipped.size(), 3u) << run.out;
    for (const auto& line : skipped)
        EXPECT_EQ(line.substr(20), "upload skipped simulated run") << line;

    std::vector<std::string> anyway = args;
    // With --upload-anyway the same three attempts are made and abort, and no line mentions the
    // simulated run.
    anyway.push_back("--upload-anyway");
    const auto sent = run_cli(anyway);
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_EQ(lines_with(sent.out, " upload aborted ").size(), 3u) << sent.out;
    EXPECT_EQ(lines_with(sent.out, "simulated run").size(), 0u) << sent.out;
}

// Escape codes in a server's answers are neither printed nor stored as they came.
TEST(LiveCliUpload, escape_codes_from_the_server_reach_neither_the_terminal_nor_the_files) {
    TempDir dir;
    // The server's replies carry escape and other control bytes.
    FtpServer server(serving(dir / "server").with_hostile_replies());
    const auto work = dir / "work";
    const auto hor = station_uploading_to(work, server.port());
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T20:00", "2026-12-31T20:06"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The expected line shows each control byte of the reply replaced by '?', while the printable
    // text is kept.
    EXPECT_EQ(lines_with(run.out,
                         "upload aborted The server refused to store "
                         "Dupont_122026vesk.TXT (server: 553 ?[31mRefused?[0m??? by "
                         "policy.)")
                  .size(),
              1u)
        << run.out;
    // `status` prints from the stored state, so its output is checked as well.
    const auto status = run_cli({"status", "--workdir", work.string()});
    std::string stored = read_bytes(work / "live-status.txt");
    // CR and LF are removed from the stored file so its own line endings are not flagged.
    std::erase(stored, '\r');
    std::erase(stored, '\n');
    // Checks every byte of the four texts. A byte below 0x20, other than newline or tab, or DEL
    // (0x7F), fails the test.
    for (const std::string* text : {&run.out, &run.err, &status.out, &std::as_const(stored)})
        for (const char c : *text)
            EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') ||
                         c == 0x7F)
                << "control byte " << int(c) << " in " << *text;
}

}  // namespace
}  // namespace skyquilt::testing
