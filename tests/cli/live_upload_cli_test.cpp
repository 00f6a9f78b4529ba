// skyquilt-cli live with uploads to a real FTP server on 127.0.0.1, on a simulated clock.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/app/settings.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// A station on a permanent line that uploads every ten minutes to 127.0.0.1:port, with a
// Meteor MSD folder holding 31 December 2026.
std::filesystem::path station_uploading_to(const std::filesystem::path& work, int port) {
    write_complete_station(work);
    app::Settings settings;
    settings.working_folder = work.string();
    settings.source_folder = (work / "msd").string();
    settings.connection = app::Connection::Dsl;
    settings.period = app::Period::TenMinutes;
    app::save_settings(work / "COLOR.INI", settings);
    upload::UploadSettings server;
    server.server = "127.0.0.1";
    server.port = port;
    server.connect_timeout_s = 5;
    server.transfer_timeout_s = 10;
    upload::save_upload_settings(work / "UPLOAD.INI", server);
    std::string day;
    for (int h = 0; h < 24; ++h) day += "x|" + std::to_string(10 + h) + "\r\n";
    write_bytes(work / "msd" / "31-12-26.hor", day);
    return work / "msd" / "31-12-26.hor";
}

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
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T20:00", "2026-12-31T20:30"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto done = lines_with(run.out, " upload done ");
    ASSERT_EQ(done.size(), 3u) << run.out;
    EXPECT_EQ(done[0].substr(0, 20), "2026-12-31 20:05:00 ") << done[0];
    EXPECT_EQ(done[0].substr(20), "upload done Dupont_122026vesk.TXT Dupont_122026.jpg");
    for (const char* name : {"vesk/Dupont_122026vesk.TXT", "img/Dupont_122026.jpg"}) {
        const std::filesystem::path file = work / name;
        EXPECT_EQ(read_bytes(server.root() / file.filename()), read_bytes(file)) << name;
    }
    EXPECT_EQ(run.out.find("pulsar"), std::string::npos);
}

TEST(LiveCliUpload, a_server_that_is_down_aborts_the_upload_and_live_mode_goes_on) {
    TempDir dir;
    const auto work = dir / "work";
    const auto hor = station_uploading_to(work, closed_port());
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T20:00", "2026-12-31T21:01"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(lines_with(run.out, " upload aborted Cannot connect").size(), 6u) << run.out;
    EXPECT_EQ(lines_with(run.out, "2026-12-31 21:00:00 write ").size(), 1u) << run.out;
    EXPECT_EQ(lines_with(run.out, " stop").size(), 1u) << run.out;
}

}  // namespace
}  // namespace skyquilt::testing
