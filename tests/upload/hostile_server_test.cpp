// Uploads to servers that misbehave on purpose (tests/support/ftp_server.py on 127.0.0.1):
// an upload ends within its time limit whatever the server does, a stop request ends it
// within two seconds, and nothing the server says reaches a terminal or a file as it came.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "core/text/printable.hpp"
#include "core/upload/upload_run.hpp"
#include "core/upload/upload_worker.hpp"
#include "support/ftp_server.hpp"
#include "support/temp_dir.hpp"
#include "upload/upload_fixture.hpp"

namespace skyquilt::upload {
namespace {

using skyquilt::testing::FtpServer;
using skyquilt::testing::FtpServerOptions;
using skyquilt::testing::serving;
using skyquilt::testing::SilentServer;
using skyquilt::testing::TempDir;
using testing::local_settings;
using testing::two_file_job;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An upload ends within its time limit whatever the server does, and a good upload is not
// held up by a server that never answers QUIT: its answer gets two seconds at most (the
// session once waited for it all the time left, and after a stop request two minutes).
TEST(HostileServer, an_upload_ends_within_its_time_limit_whatever_the_server_does) {
    struct Case {
        const char* name;
        FtpServerOptions (*server)(std::filesystem::path root);
        int limit_s;  // the upload's time limit
        bool done;
        const char* reason;  // the reason starts with this
        // Well under the limit that would show the fault (the 12 s left, the 60 s low-speed
        // limit), with room for a loaded machine.
        double within_s;
    };
    const Case cases[] = {
        // The files take well under a second; then two seconds at most for QUIT's answer.
        {"QUIT never answered",
         [](std::filesystem::path root) { return serving(std::move(root)).not_answering_quit(); },
         12, true, "", 9.0},
        {"data never read",
         [](std::filesystem::path root) { return serving(std::move(root)).stalling_data(); }, 4,
         false, "No end to the upload within 4 s", 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FtpServer server(c.server(dir / "root"));
        UploadSettings s = local_settings(server.port());
        s.transfer_timeout_s = c.limit_s;
        s.low_speed_time_s = 60;  // the whole upload's limit, not the low-speed one
        const auto start = Clock::now();
        const UploadResult result = run_upload(two_file_job(s));
        const double took = seconds_since(start);
        EXPECT_EQ(result.done, c.done) << result.reason;
        EXPECT_EQ(result.reason.rfind(c.reason, 0), 0u) << result.reason;
        EXPECT_LT(took, c.within_s);
    }
}

// What a service manager's stop (SIGTERM, then a kill 30 s later) relies on: the running
// upload ends within two seconds of the request, whatever the server does.
TEST(HostileServer, a_stop_request_ends_a_running_upload_within_two_seconds) {
    TempDir dir;
    FtpServer server(serving(dir / "root").stalling_data().not_answering_quit());
    UploadSettings s = local_settings(server.port());
    s.transfer_timeout_s = 120;
    s.low_speed_time_s = 120;
    UploadWorker worker;
    std::promise<UploadResult> done;
    ASSERT_TRUE(
        worker.start(two_file_job(s), {}, [&](UploadResult r) { done.set_value(std::move(r)); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // stuck in the transfer
    ASSERT_TRUE(worker.busy());
    const auto asked = Clock::now();
    worker.cancel();
    const UploadResult result = done.get_future().get();
    EXPECT_LT(seconds_since(asked), 2.0);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.reason, "Upload cancelled");
}

// Terminal escape codes and control bytes in the server's answers (a refused STOR, the login
// folder) come out as stand-ins in the reason and the connection test's findings.
TEST(HostileServer, escape_codes_from_the_server_never_come_through) {
    TempDir dir;
    FtpServer server(serving(dir / "root").with_hostile_replies());
    const UploadResult upload = run_upload(two_file_job(local_settings(server.port())));
    EXPECT_FALSE(upload.done);
    EXPECT_EQ(upload.reason,
              "The server refused to store JDupont_072026vesk.TXT (server: 553 ?[31mRefused?[0m??? "
              "by policy.)");
    UploadJob test;
    test.kind = JobKind::Test;
    test.settings = local_settings(server.port());
    const UploadResult tested = run_upload(test);
    ASSERT_TRUE(tested.done) << tested.reason;
    EXPECT_EQ(tested.detail, "0 entries in /?]0;owned??[2Jhome");
    for (const std::string* text : {&upload.reason, &tested.detail})
        EXPECT_FALSE(text::has_control_characters(*text)) << *text;
}

// The server's answers are ASCII: the 8-bit escapes of terminals (the raw byte 0x9B, U+009B
// and U+009D in UTF-8) and any other byte from 0x80 up come out as stand-ins too.
TEST(HostileServer, eight_bit_escapes_from_the_server_never_come_through) {
    TempDir dir;
    FtpServer server(serving(dir / "root").with_c1_replies());
    const UploadResult upload = run_upload(two_file_job(local_settings(server.port())));
    EXPECT_FALSE(upload.done);
    EXPECT_EQ(
        upload.reason,
        "The server refused to store JDupont_072026vesk.TXT (server: 553 ?31mRefused??0m ??0;x "
        "by policy.)");
    UploadJob test;
    test.kind = JobKind::Test;
    test.settings = local_settings(server.port());
    const UploadResult tested = run_upload(test);
    ASSERT_TRUE(tested.done) << tested.reason;
    EXPECT_EQ(tested.detail, "0 entries in /?2Jhome??31m??0;owned");
    for (const std::string* text : {&upload.reason, &tested.detail})
        for (const char c : *text) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << *text;
}

// A listing without end (a server without SIZE checked by its listing, and the connection
// test) is read line by line and given up past a few megabytes, with the reason said.
TEST(HostileServer, a_listing_without_end_is_given_up_with_its_reason) {
    TempDir dir;
    FtpServer server(serving(dir / "root").without_size().listing_without_end(64 << 20));
    UploadSettings settings = local_settings(server.port());
    settings.transfer_timeout_s = 120;
    const auto start = Clock::now();
    const UploadResult upload = run_upload(two_file_job(settings));
    EXPECT_FALSE(upload.done);
    EXPECT_NE(upload.reason.find("the server's listing is too long to verify"), std::string::npos)
        << upload.reason;
    UploadJob test;
    test.kind = JobKind::Test;
    test.settings = settings;
    const UploadResult tested = run_upload(test);
    EXPECT_FALSE(tested.done);
    EXPECT_NE(tested.reason.find("the server's listing is too long to verify"), std::string::npos)
        << tested.reason;
    EXPECT_LT(seconds_since(start), 60.0);
}

// A line end typed into a field would make a second FTP command ("DELE ..."): such fields are
// refused before any connection is made (the silent server would otherwise make the upload
// wait for its greeting, and fail for that reason instead).
TEST(HostileServer, control_characters_in_the_login_fields_are_refused_before_connecting) {
    SilentServer silent;
    const struct {
        const char* field;
        void (*set)(UploadSettings&);
    } cases[] = {
        {"user name", [](UploadSettings& s) { s.user = "echoshare\r\nDELE JDupont_072026.jpg"; }},
        {"password", [](UploadSettings& s) { s.password = "pulsar\nDELE x"; }},
        {"remote folder", [](UploadSettings& s) { s.remote_folder = "vesk\r\nRMD /"; }},
        {"server name", [](UploadSettings& s) { s.server = "127.0.0.1\x1b"; }},
    };
    for (const auto& c : cases) {
        UploadSettings s = local_settings(silent.port());
        s.connect_timeout_s = 30;
        c.set(s);
        const auto start = Clock::now();
        const UploadResult result = run_upload(two_file_job(s));
        // A connection to the silent server would wait its 30 s time-out; a refusal made
        // before connecting returns at once, even on a loaded machine or under wine.
        EXPECT_LT(seconds_since(start), 10.0) << c.field;
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.reason, std::string("The ") + c.field +
                                     " holds a control character (a line end or another "
                                     "invisible character): type it again without one");
    }
}

}  // namespace
}  // namespace skyquilt::upload
