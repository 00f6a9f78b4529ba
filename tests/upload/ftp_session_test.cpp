// Uploads to a real FTP server (pyftpdlib) on 127.0.0.1: what arrives, and every way an
// upload can end badly, each with its reason in plain words and never the password.
#include "core/upload/ftp_session.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "core/upload/listing_size.hpp"
#include "core/upload/upload_run.hpp"
#include "support/ftp_server.hpp"
#include "support/temp_dir.hpp"
#include "support/wine.hpp"
#include "upload/upload_fixture.hpp"

namespace skyquilt::upload {
namespace {

using skyquilt::testing::closed_port;
using skyquilt::testing::FtpServer;
using skyquilt::testing::read_bytes;
using skyquilt::testing::serving;
using skyquilt::testing::SilentServer;
using skyquilt::testing::TempDir;
using testing::local_settings;
using testing::two_file_job;

// right_chars gives the last n characters, or the whole text when it is shorter. with_slash trims
// blanks and ends the result with exactly one slash. parent_dir keeps everything up to and
// including the last slash, and gives an empty text when there is none.
TEST(FtpPathHelpers, right_chars_with_slash_and_parent_dir) {
    EXPECT_EQ(right_chars("abcdef", 2), "ef");
    EXPECT_EQ(right_chars("ab", 5), "ab");
    EXPECT_EQ(with_slash(" /pub "), "/pub/");
    EXPECT_EQ(with_slash("/pub/"), "/pub/");
    EXPECT_EQ(parent_dir("/pub/vesk"), "/pub/");
    EXPECT_EQ(parent_dir("vesk"), "");
}

// Each case gets a fresh folder and server. An empty remote folder means the served root, and a
// leading slash in "/incoming/2026" is still resolved under that root. Both passive and active
// mode must deliver.
TEST(FtpUpload, both_files_arrive_byte_identical_in_the_chosen_folder_and_mode) {
    struct Case {
        const char* remote_folder;
        bool passive;
        const char* arrives_in;
    };
    const Case cases[] = {{"", true, ""},
                          {"", false, ""},
                          {"incoming", true, "incoming"},
                          {"/incoming/2026", false, "incoming/2026"}};
    for (const Case& c : cases) {
        TempDir dir;
        // The target folders are made beforehand; a folder missing on the server ends the upload
        // with a failure (see the "missing remote folder" case).
        std::filesystem::create_directories(dir / "root" / "incoming" / "2026");
        FtpServer server(serving(dir / "root"));
        UploadSettings settings = local_settings(server.port());
        settings.remote_folder = c.remote_folder;
        settings.passive = c.passive;
        const UploadJob job = two_file_job(settings);
        std::vector<int> steps;
        // The progress callback records every value it is given, so the exact sequence and its
        // count can be compared.
        const UploadResult result = run_upload(job, nullptr, [&](int p) { steps.push_back(p); });

        ASSERT_TRUE(result.done) << c.remote_folder << ": " << result.reason;
        EXPECT_EQ(result.files,
                  (std::vector<std::string>{"JDupont_072026vesk.TXT", "JDupont_072026.jpg"}));
        // Exactly three progress reports are expected, ending at 100.
        EXPECT_EQ(steps, (std::vector<int>{25, 62, 100}));
        const auto folder = dir / "root" / c.arrives_in;
        // Each file of the job must be on the server byte for byte.
        for (const auto& f : job.files)
            EXPECT_EQ(read_bytes(folder / f.name), f.bytes) << f.name << " in " << folder;
    }
}

// The server copy must then hold only "smaller", so storing the file again replaces it whole and
// leaves no bytes from the first copy.
TEST(FtpUpload, a_second_upload_replaces_the_files) {
    TempDir dir;
    FtpServer server(serving(dir / "root"));
    UploadJob job = two_file_job(local_settings(server.port()), 200000);
    ASSERT_TRUE(run_upload(job).done);
    job.files[1].bytes = "smaller";
    ASSERT_TRUE(run_upload(job).done);
    EXPECT_EQ(read_bytes(dir / "root" / "JDupont_072026.jpg"), "smaller");
}

// Pairs a case name, used in messages, with the prefix the failure reason must start with.
struct Failure {
    const char* name;
    std::string expected_reason;  // the reason starts with this
};

// rfind(prefix, 0) == 0 tests only for a prefix. The password must not appear anywhere in the
// reason.
void expect_failure(const UploadResult& result, const Failure& f, const std::string& password) {
    EXPECT_FALSE(result.done) << f.name;
    EXPECT_EQ(result.reason.rfind(f.expected_reason, 0), 0u)
        << f.name << ": got \"" << result.reason << "\"";
    EXPECT_EQ(result.reason.find(password), std::string::npos) << f.name;
}

// One server wants the password "right-one", the silent server never answers, and the port from
// closed_port has nobody listening, so each case can reach its own failure.
TEST(FtpUpload, failures_end_with_a_reason_in_plain_words) {
    TempDir dir;
    FtpServer server(serving(dir / "root").with_password("right-one"));
    SilentServer silent;
    const int nobody = closed_port();

    struct Case {
        Failure failure;
        UploadSettings settings;
    };
    // Each case starts from the local settings with the right password and then changes one thing,
    // so that change alone causes the failure.
    auto with = [&](int port, auto change) {
        UploadSettings s = local_settings(port);
        s.password = "right-one";
        change(s);
        return s;
    };
    // The relative folder "nowhere" is reported as "/nowhere". The .invalid domain is reserved and
    // never resolves. Asking for TLS from a plain server fails before any file is sent.
    const std::vector<Case> cases = {
        {{"no server set", "Upload server not set"},
         with(server.port(), [](UploadSettings& s) { s.server = ""; })},
        {{"login refused", "Login refused by the server (server: 530"},
         with(server.port(), [](UploadSettings& s) { s.password = "wrong-one"; })},
        {{"nothing listening",
          "Cannot connect to 127.0.0.1 port " + std::to_string(nobody) + " (nothing listening"},
         with(nobody, [](UploadSettings&) {})},
        {{"silent server", "No answer from 127.0.0.1 within 1 s"},
         with(silent.port(), [](UploadSettings& s) { s.connect_timeout_s = 1; })},
        {{"missing remote folder", "Could not open the remote folder /nowhere"},
         with(server.port(), [](UploadSettings& s) { s.remote_folder = "nowhere"; })},
        {{"unknown host name", "Server name no-such-host.invalid not found"},
         with(server.port(), [](UploadSettings& s) { s.server = "no-such-host.invalid"; })},
        {{"TLS required by us, not offered", "The server does not offer TLS"},
         with(server.port(), [](UploadSettings& s) { s.tls = true; })},
    };
    // Every reason is also checked for the absence of "right-one".
    for (const Case& c : cases)
        expect_failure(run_upload(two_file_job(c.settings)), c.failure, "right-one");
}

// The server cuts the connection after 64 KiB, and the second file is built larger than that, so
// the first file arrives whole and the second does not.
TEST(FtpUpload, a_transfer_cut_in_the_middle_is_not_counted_as_done) {
    TempDir dir;
    FtpServer server(serving(dir / "root").cutting_after(64 * 1024));
    const UploadResult result =
        run_upload(two_file_job(local_settings(server.port()), 4 * 1024 * 1024));
    expect_failure(result,
                   {"cut", "The connection was cut during the transfer of JDupont_072026.jpg"},
                   "pulsar");
    // Only files that fully arrived are listed; the cut file is left out.
    EXPECT_EQ(result.files, std::vector<std::string>{"JDupont_072026vesk.TXT"});
}

// The listing mixes Unix and DOS lines, CRLF and LF ends, a name with a space, and directories
// marked with d or <DIR>. A name must match a file exactly: "Dupont" is only a prefix, and the
// directory "Dupont_122026vesk.TXT.d" must not be taken for the file.
TEST(FtpListing, the_size_of_a_named_file_in_unix_and_dos_listings) {
    const std::string listing =
        "drwxr-xr-x   2 ftp ftp     4096 Dec 31 23:59 Dupont_122026vesk.TXT.d\r\n"
        "-rw-r--r--   1 ftp ftp     2048 Dec 31 23:59 Dupont_122026vesk.TXT\r\n"
        "-rw-r--r--   1 ftp ftp    91234 Jan  1  2026 My chart.jpg\n"
        "12-31-26  11:59PM                  777 DOS_122026.jpg\r\n"
        "12-31-26  11:59PM       <DIR>          folder\r\n";
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"Dupont_122026vesk.TXT", 2048}, {"My chart.jpg", 91234},  {"DOS_122026.jpg", 777},
        {"folder", std::nullopt},        {"Dupont", std::nullopt}, {"missing.jpg", std::nullopt}};
    for (const auto& [name, size] : cases) EXPECT_EQ(size_in_listing(listing, name), size) << name;
}

// A server without SIZE is checked by its folder listing; one that answers 226 and keeps
// nothing is never reported as done.
TEST(FtpUpload, a_server_without_size_is_verified_by_its_listing) {
    TempDir dir;
    // With no SIZE command the upload still counts as done, and the stored picture must have the
    // full size that the default job gives it, 120000 bytes.
    FtpServer keeps(serving(dir / "keeps").without_size());
    const UploadResult kept = run_upload(two_file_job(local_settings(keeps.port())));
    ASSERT_TRUE(kept.done) << kept.reason;
    EXPECT_EQ(read_bytes(dir / "keeps" / "JDupont_072026.jpg").size(), 120000u);

    // This server answers transfers as the other does but keeps nothing, so the listing check
    // fails on the first file and no file is counted as done.
    FtpServer loses(serving(dir / "loses").without_size().discarding());
    const UploadResult lost = run_upload(two_file_job(local_settings(loses.port())));
    expect_failure(lost,
                   {"discarded",
                    "Could not verify JDupont_072026vesk.TXT on the server: it "
                    "answers neither SIZE nor lists the file"},
                   "pulsar");
    EXPECT_TRUE(lost.files.empty());
}

// The server delays its answers, and the whole upload is given only 1 s, so the overall limit ends
// the upload before it finishes.
TEST(FtpUpload, the_whole_upload_has_a_time_limit) {
    TempDir dir;
    FtpServer server(serving(dir / "root").answering_after(0.4));
    UploadSettings s = local_settings(server.port());
    s.transfer_timeout_s = 1;
    expect_failure(run_upload(two_file_job(s)), {"slow server", "No end to the upload within 1 s"},
                   "pulsar");
}

TEST(FtpUpload, tls_required_by_the_server) {
    TempDir dir;
    // The server serves TLS with a certificate written under the test folder, which is trusted
    // only through tls_ca_file.
    FtpServer server(serving(dir / "root").with_tls(dir / "cert"));
    UploadSettings s = local_settings(server.port());
    // By the name its certificate gives: Windows' TLS matches names only, never addresses.
    s.server = "localhost";

    // A plain login is refused, in the server's words.
    expect_failure(run_upload(two_file_job(s)),
                   {"plain login", "Login refused by the server (server: 550 SSL/TLS required"},
                   "pulsar");

    // TLS without trusting the test certificate: refused by us (wine's TLS lets it through).
    s.tls = true;
    if (!skyquilt::testing::under_wine())
        expect_failure(run_upload(two_file_job(s)),
                       {"untrusted", "The server's TLS certificate is not trusted"}, "pulsar");

    // TLS trusting it: the files arrive whole over encrypted control and data connections.
    s.tls_ca_file = server.certificate().string();
    const UploadJob job = two_file_job(s);
    const UploadResult result = run_upload(job);
    ASSERT_TRUE(result.done) << result.reason;
    for (const auto& f : job.files) EXPECT_EQ(read_bytes(dir / "root" / f.name), f.bytes);
}

// A Test job lists the remote folder and reports its entry count: the two files written here give
// "2 entries in /". It lists no files as done and stores none of the job's files.
TEST(FtpUpload, connection_test_lists_the_folder_and_stores_nothing) {
    TempDir dir;
    FtpServer server(serving(dir / "root"));
    skyquilt::testing::write_bytes(dir / "root" / "a.txt", "a");
    skyquilt::testing::write_bytes(dir / "root" / "b.txt", "b");
    UploadJob job = two_file_job(local_settings(server.port()));
    job.kind = JobKind::Test;
    const UploadResult result = run_upload(job);
    ASSERT_TRUE(result.done) << result.reason;
    EXPECT_EQ(result.detail, "2 entries in /");
    EXPECT_TRUE(result.files.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "root" / "JDupont_072026.jpg"));
}

// FtpSession is used directly: ftp_open first, then changes relative to the current folder. An
// empty name keeps the folder, ".." goes up one, and ftp_put stores into the current folder.
TEST(FtpSession, change_dir_goes_down_up_and_stays_on_an_empty_name) {
    TempDir dir;
    std::filesystem::create_directories(dir / "root" / "pub" / "vesk");
    FtpServer server(serving(dir / "root"));
    FtpSession session(local_settings(server.port()));
    session.ftp_open();
    EXPECT_EQ(session.ftp_current_dir(), "/");
    session.ftp_change_dir("pub");
    session.ftp_change_dir("vesk");
    EXPECT_EQ(session.ftp_current_dir(), "/pub/vesk");
    session.ftp_change_dir("");
    EXPECT_EQ(session.ftp_current_dir(), "/pub/vesk");
    session.ftp_change_dir("..");
    EXPECT_EQ(session.ftp_current_dir(), "/pub");
    session.ftp_put("x", "here.txt");
    EXPECT_EQ(read_bytes(dir / "root" / "pub" / "here.txt"), "x");
    // A refused change throws FtpError and leaves the current folder unchanged.
    EXPECT_THROW(session.ftp_change_dir("missing"), FtpError);
    EXPECT_EQ(session.ftp_current_dir(), "/pub") << "a refused change leaves the folder";
}

}  // namespace
}  // namespace skyquilt::upload
