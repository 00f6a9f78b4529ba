// skyquilt-cli upload against a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cli/run_cli.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// Saves UPLOAD.INI in the work folder with the settings local_server gives for this port and
// password, so `upload` logs in to the test server.
void write_upload_ini(const std::filesystem::path& workdir, int port, const std::string& password) {
    upload::save_upload_settings(workdir / "UPLOAD.INI", local_server(port, password));
}

// Files for 2026-07 are named with month then year, 072026, under vesk and img; both must reach
// the server byte for byte.
TEST(CliUpload, sends_the_months_two_files_and_says_so) {
    TempDir dir;
    const auto work = dir / "work";
    FtpServer server(serving(dir / "server"));
    write_bytes(work / "vesk" / "NAME_072026vesk.TXT", "counts\r\n");
    // The explicit length of 5 keeps the NUL byte; with the CR LF, an exact copy on the server
    // shows the transfer altered no bytes.
    write_bytes(work / "img" / "NAME_072026.jpg", std::string("\xff\xd8\0\r\n", 5));
    write_upload_ini(work, server.port(), "pulsar");

    const CliRun run = run_cli({"upload", "--month", "2026-07", "--workdir", work.string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "upload done NAME_072026vesk.TXT NAME_072026.jpg\n");
    EXPECT_EQ(read_bytes(server.root() / "NAME_072026vesk.TXT"), "counts\r\n");
    EXPECT_EQ(read_bytes(server.root() / "NAME_072026.jpg"), std::string("\xff\xd8\0\r\n", 5));
}

TEST(CliUpload, an_aborted_upload_says_why_and_fails) {
    TempDir dir;
    const auto work = dir / "work";
    // The connection to this port fails, which the expected message reports as nothing listening.
    const int nobody = closed_port();
    write_bytes(work / "vesk" / "NAME_022025vesk.TXT", "counts\r\n");
    write_bytes(work / "img" / "NAME_022025.jpg", "jpeg");
    // A distinct password lets the later search prove it never appears in the output.
    write_upload_ini(work, nobody, "s3cret-pw");

    CliRun run = run_cli({"upload", "--month", "2025-02", "--workdir", work.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "upload aborted Cannot connect to 127.0.0.1 port " + std::to_string(nobody) +
                           " (nothing listening there, or the network is down)\n");
    // Neither standard output nor standard error may echo the password from the settings.
    EXPECT_EQ((run.out + run.err).find("s3cret"), std::string::npos);

    // No files were written for March, so this run fails before any connection, with a message
    // only checked as a prefix.
    run = run_cli({"upload", "--month", "2025-03", "--workdir", work.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out.rfind("upload aborted Cannot read ", 0), 0u) << run.out;
}

// After an import, the month's images are drawn from its count file before the upload, when
// they are missing or older than it: the server gets the chart of the counts it gets.
TEST(CliUpload, draws_the_months_images_when_missing_or_older_than_its_counts) {
    TempDir dir;
    const auto work = dir / "work";
    FtpServer server(serving(dir / "server"));
    std::filesystem::create_directories(work);
    write_upload_ini(work, server.port(), "pulsar");
    write_bytes(dir / "VESK-202611.dat", "2026110312,7\r\n");
    const std::string wd = work.string();
    ASSERT_EQ(run_cli({"import", "spectrumlab", (dir / "VESK-202611.dat").string(), "--month",
                       "2026-11", "--workdir", wd})
                  .exit_code,
              0);
    const auto jpeg = work / "img" / "NAME_112026.jpg";
    // The import draws no image, so the upload must draw it itself.
    ASSERT_FALSE(std::filesystem::exists(jpeg));

    CliRun run = run_cli({"upload", "--month", "2026-11", "--workdir", wd});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("upload done NAME_112026vesk.TXT NAME_112026.jpg\n"), std::string::npos)
        << run.out;
    ASSERT_TRUE(std::filesystem::exists(jpeg));
    EXPECT_EQ(read_bytes(server.root() / "NAME_112026.jpg"), read_bytes(jpeg));
    // FF D8 is the JPEG start-of-image marker.
    EXPECT_EQ(read_bytes(jpeg).substr(0, 2), "\xff\xd8");

    // A new import makes the image older than the counts: drawn again.
    const std::string first = read_bytes(jpeg);
    // Moving the image's time five minutes back makes it older than the count file the next import
    // writes, even if both writes fall in the same clock tick.
    std::filesystem::last_write_time(
        jpeg, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    write_bytes(dir / "VESK-202611.dat", "2026110312,7\r\n2026110313,90\r\n");
    ASSERT_EQ(run_cli({"import", "spectrumlab", (dir / "VESK-202611.dat").string(), "--month",
                       "2026-11", "--workdir", wd})
                  .exit_code,
              0);
    run = run_cli({"upload", "--month", "2026-11", "--workdir", wd});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // The second import adds an hour of counts, so a redrawn image cannot equal the first.
    EXPECT_NE(read_bytes(jpeg), first);
    EXPECT_EQ(read_bytes(server.root() / "NAME_112026.jpg"), read_bytes(jpeg));
}

}  // namespace
}  // namespace skyquilt::testing
