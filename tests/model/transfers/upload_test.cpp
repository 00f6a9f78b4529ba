// Uploads from the Internet page to a real FTP server on 127.0.0.1: Start, Stop, the armed
// upload timer, the counters and labels, and what the outside world is told.
#include <sys/stat.h>

#include "core/data/monthly_file.hpp"
#include "core/upload/upload_settings.hpp"
#include "model/model_fixture.hpp"
#include "model/transfers/polled_uploader.hpp"
#include "support/ftp_server.hpp"

namespace skyquilt::model::testing {
namespace {

using skyquilt::testing::FtpServer;
using skyquilt::testing::read_bytes;
using skyquilt::testing::serving;
using skyquilt::testing::SilentServer;

// Name of the monthly count file that start_with_month writes into the vesk folder; after a done
// upload the copy in the server root must hold the same bytes.
constexpr const char* kCountFile = "Dupont_072026vesk.TXT";
// The image the upload sends along with the count file; the tests compare the server's copy with
// the one under the img folder.
constexpr const char* kJpeg = "Dupont_072026.jpg";

// Every test first calls start_with_month, or start_complete directly, and then drives the
// Internet page through the model, reading its labels back from win().internet.
class UploadTest : public ModelTest {
  protected:
    // Takes over the upload work once start_with_month points uploader at it, so the tests decide
    // when that work runs: busy() reports pending work and finish() runs it into model->transfers.
    PolledUploader polled;
    // Holds only the event lines that begin with "upload ", in arrival order, so a test can
    // compare the whole list.
    std::vector<std::string> events;

    // A started model with July 2026 open (the clock's month), a LAN connection, and
    // UPLOAD.INI pointing at 127.0.0.1:port with short time-outs.
    void start_with_month(int port, const std::string& password = "pulsar") {
        // Set before start_complete, so the started model uses the polled uploader from its first
        // upload on.
        uploader = &polled;
        upload::UploadSettings s = skyquilt::testing::local_server(port, password);
        // Caps each transfer at 15 seconds; the settings are saved to UPLOAD.INI before the start,
        // so the model reads them from the file as it would in a real run.
        s.transfer_timeout_s = 15;
        upload::save_upload_settings(path("UPLOAD.INI"), s);
        start_complete();
        // The upload's results, as the command line prints them.
        ui.on_event = [this](const std::string& e) {
            // rfind at position 0 matches only a leading "upload ", so "upload done", "upload
            // aborted" and "upload skipped" are kept and every other event is dropped.
            if (e.rfind("upload ", 0) == 0) events.push_back(e);
        };
        data::MonthMatrix matrix;
        // Cleared first so that cell (14, 15), with 12, is the only count in the written month.
        matrix.clear();
        matrix.at(14, 15) = 12;
        auto observer = prog().observer;
        const auto file = path("vesk") / kCountFile;
        // Written through the program's own observer, the way a real monthly save goes.
        data::write_monthly_file(file, matrix, "jul", observer);
        // The menu click followed by the dialog answer follows the user's own path to opening the
        // file.
        model->vesk.OpenVESKFile1Click();
        model->answer_open_file(file);
        // Picks the LAN connection type, which Start needs; the assertion checks that the page
        // then hides its no-live notice.
        model->internet.ftp_dslClick();
        ASSERT_FALSE(win().internet.ftp_no_live.visible);
    }
    // Runs the pending upload to its end and hands the result to the model's transfers; the
    // labels, counters and events only change at this point.
    void finish() { polled.finish(model->transfers); }
    // Reads a local file whole, for byte-for-byte comparison with what the server received.
    std::string local(const char* sub, const char* name) { return read_bytes(path(sub) / name); }
};

TEST_F(UploadTest, start_sends_both_files_and_counts_the_done_upload) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    // Only starts the upload: with the polled uploader no transfer has run yet, so the checks
    // below see the page while the upload is under way.
    model->internet.ftp_startClick();

    // The window thread is back at once; the page shows an upload under way.
    const auto& p = win().internet;
    EXPECT_TRUE(model->internet.upload_running());
    EXPECT_FALSE(p.ftp_start.enabled);
    EXPECT_FALSE(p.ftp1.enabled);
    EXPECT_FALSE(p.ftp_dsl.enabled);
    EXPECT_TRUE(p.ftp_stop.enabled);

    finish();
    EXPECT_EQ(read_bytes(server.root() / kCountFile), local("vesk", kCountFile));
    EXPECT_EQ(read_bytes(server.root() / kJpeg), local("img", kJpeg));
    EXPECT_EQ(p.Label16.text, "Transfer done : 1");
    EXPECT_EQ(p.transfertaborded.text, "Transfer aborted : 0");
    // The stamp comes from the fixture clock and is shown in local time because the station has
    // not been switched to UT.
    EXPECT_EQ(p.Label21.text, "Last Transfer : 2026-7-14@15:30 local time");
    EXPECT_EQ(p.ftp_file.text,
              std::string("Files uploaded on vesk server : ") + kCountFile + " and " + kJpeg);
    EXPECT_EQ(events,
              std::vector<std::string>{std::string("upload done ") + kCountFile + " " + kJpeg});
    EXPECT_TRUE(p.ftp_start.enabled);
    EXPECT_FALSE(p.ftp_stop.enabled);
    // The progress bar drops back to zero once the upload is done.
    EXPECT_EQ(p.ftp_progress.position, 0);
}

// The first upload names the fields the public image still shows with their default text;
// later uploads leave it to the Observer page.
TEST_F(UploadTest, the_first_upload_names_the_default_texts_it_sent) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    model->station.antennaeditChange("ANTENNA TYPE");
    const std::string note = "Still the default text: Antenna (shown so on the public image)";
    // Cleared after setup, so the count below sees only the messages raised by the two uploads.
    ui.messages.clear();
    for (int upload = 1; upload <= 2; ++upload) {
        model->internet.ftp_startClick();
        finish();
        EXPECT_EQ(win().internet.Label16.text, "Transfer done : " + std::to_string(upload));
    }
    // Exactly one note over two done uploads: the second upload names no default texts.
    EXPECT_EQ(ui.count(note), 1u) << ::testing::PrintToString(ui.texts());
}

// A station that counts in UT shows its last transfer in UT, and says so.
TEST_F(UploadTest, the_last_transfer_follows_the_stations_clock) {
    FtpServer server(serving(dir.path() / "server"));
    // The UT clock is set to 13:30 while the local clock reads 15:30, so the label shows which of
    // the two clocks the station counts in.
    clock.ut = at(2026, 7, 14, 13, 30);
    start_with_month(server.port());
    model->station.clock_utClick();
    model->internet.ftp_startClick();
    finish();
    EXPECT_EQ(win().internet.Label21.text, "Last Transfer : 2026-7-14@13:30 UT");
}

TEST_F(UploadTest, failed_uploads_are_counted_with_their_reason_and_never_show_the_password) {
    // The server expects a password other than the one saved in UPLOAD.INI, so the login is
    // refused with a 530 reply.
    FtpServer server(serving(dir.path() / "server").with_password("other-one"));
    start_with_month(server.port(), "s3cret-pw");
    model->internet.ftp_startClick();
    finish();
    const auto& p = win().internet;
    const std::string reason = "Login refused by the server (server: 530 Authentication failed.)";
    EXPECT_EQ(p.transfertaborded.text, "Transfer aborted : 1");
    EXPECT_EQ(p.Label16.text, "Transfer done : 0");
    // Left empty because only a done upload sets the last-transfer time.
    EXPECT_EQ(p.Label21.text, "") << "set only after a done upload";
    EXPECT_EQ(p.ftp_file.text, "Upload aborted : " + reason);
    EXPECT_EQ(ui.count("Upload aborted: " + reason), 1u);
    EXPECT_EQ(events, std::vector<std::string>{"upload aborted " + reason});
    // Every text the UI has shown is searched for the password.
    for (const auto& text : ui.texts()) EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_TRUE(p.ftp_start.enabled);

    // Server not set: aborted at once, and counted.
    upload::save_upload_settings(path("UPLOAD.INI"), {});
    model->internet.ftp_startClick();
    finish();
    EXPECT_EQ(p.transfertaborded.text, "Transfer aborted : 2");
    EXPECT_EQ(events.back(), "upload aborted Upload server not set");
}

TEST_F(UploadTest, a_refresh_during_the_upload_cannot_mix_the_pair) {
    // Each server reply comes 0.1 s late, which keeps the upload busy while the loop below
    // rewrites the local files.
    FtpServer server(serving(dir.path() / "server").answering_after(0.1));
    start_with_month(server.port());
    // Read before Start; the server must end up with these bytes, not with the rewritten ones.
    const std::string count_file = local("vesk", kCountFile);
    const std::string jpeg = local("img", kJpeg);
    model->internet.ftp_startClick();
    // Live refreshes rewrite both files while the upload talks to the server.
    for (int i = 0; i < 5 && polled.busy(); ++i) {
        skyquilt::testing::write_bytes(path("vesk") / kCountFile, "rewritten " + std::to_string(i));
        skyquilt::testing::write_bytes(path("img") / kJpeg, "new picture " + std::to_string(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    finish();
    ASSERT_EQ(win().internet.Label16.text, "Transfer done : 1");
    EXPECT_EQ(read_bytes(server.root() / kCountFile), count_file);
    EXPECT_EQ(read_bytes(server.root() / kJpeg), jpeg);
}

TEST_F(UploadTest, a_trigger_while_an_upload_runs_is_skipped_and_stop_cancels) {
    // A server that never answers keeps the upload stuck in its connect step.
    SilentServer silent;
    start_with_month(silent.port());
    upload::UploadSettings s = upload::load_upload_settings(path("UPLOAD.INI"));
    // The longer connect time-out keeps the upload running across the second click and the Stop
    // below.
    s.connect_timeout_s = 30;
    upload::save_upload_settings(path("UPLOAD.INI"), s);

    model->internet.ftp_startClick();
    ASSERT_TRUE(model->internet.upload_running());
    // A second Start while an upload runs is not queued: it is counted in transfers_skipped and
    // reported as a single event.
    model->internet.ftp_startClick();  // e.g. the upload timer fires meanwhile
    EXPECT_EQ(prog().transfers_skipped, 1);
    EXPECT_EQ(events, std::vector<std::string>{"upload skipped"});

    // Stop gives back the Start button at once; the abort text and count only change once finish()
    // has run.
    model->internet.ftp_stopClick();
    const auto& p = win().internet;
    EXPECT_TRUE(p.ftp_start.enabled);
    EXPECT_FALSE(p.ftp_stop.enabled);
    finish();
    EXPECT_EQ(p.ftp_file.text, "Upload aborted : Upload cancelled");
    EXPECT_EQ(p.transfertaborded.text, "Transfer aborted : 1");
    EXPECT_EQ(events.back(), "upload aborted Upload cancelled");
    EXPECT_FALSE(model->internet.upload_running());
}

TEST_F(UploadTest, live_timers_keep_running_and_start_never_starts_one) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    // Written through a const_cast because win() is read-only; switching on the update timer
    // stands for a live start.
    auto& t = const_cast<Timers&>(win().timers);  // as a live start would have set them
    t.Timer_update_msd.enabled = true;
    const Timers before = win().timers;
    model->internet.ftp_startClick();
    // All the timers are compared as a whole, both while the upload runs and after it is done.
    EXPECT_EQ(win().timers, before);
    finish();
    EXPECT_EQ(win().timers, before);
    EXPECT_EQ(win().internet.Label16.text, "Transfer done : 1");

    // Once switched off, the update timer must still be off after the next upload.
    t.Timer_update_msd.enabled = false;
    model->internet.ftp_startClick();
    finish();
    EXPECT_FALSE(win().timers.Timer_update_msd.enabled) << "nothing restarted after an upload";
}

TEST_F(UploadTest, armed_upload_timer_uploads_when_the_period_is_due_and_disarms) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    struct Case {
        // A pointer to the InternetPage method that picks the upload period.
        void (InternetPage::*period)();
        int minute;
        bool uploads;
    };
    // Each case picks a period, sets the minute the live timer read, fires the armed timer and
    // says whether an upload must start.
    const Case cases[] = {{&InternetPage::ftp_10mnClick, 25, true},
                          {&InternetPage::ftp_hourlyClick, 25, false},
                          {&InternetPage::ftp_hourlyClick, 5, true},
                          {&InternetPage::ftp_12hClick, 5, false}};  // the clock says 15h
    int done = 0;
    for (const Case& c : cases) {
        (model->internet.*c.period)();
        // The state is written through a const_cast to stand for what the live timer would have
        // set.
        auto& state = const_cast<State&>(model->state());
        state.program.date.now.minute = c.minute;           // as the live timer read it
        state.window.timers.Timer_transfer.enabled = true;  // armed by the live timer
        model->timer_fired("Timer_transfer");
        // The timer is disarmed when it fires, whether or not the period was due.
        EXPECT_FALSE(win().timers.Timer_transfer.enabled);
        EXPECT_EQ(model->internet.upload_running(), c.uploads) << c.minute;
        finish();
        // The bool adds 1 for a case that uploads and 0 for one that does not, so the expected
        // done count follows the cases.
        done += c.uploads;
        EXPECT_EQ(win().internet.Label16.text, "Transfer done : " + std::to_string(done))
            << win().internet.ftp_file.text;
    }
}

TEST_F(UploadTest, start_needs_a_connection_type) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    // With no connection type, Start shows a message and starts nothing, so no event is sent
    // either.
    model->internet.no_internetClick();
    model->internet.ftp_startClick();
    EXPECT_EQ(ui.count("Please check Internet Connection type "), 1u);
    EXPECT_FALSE(model->internet.upload_running());
    EXPECT_TRUE(events.empty());
}

TEST_F(UploadTest, server_group_keeps_its_fields_in_an_owner_only_file_and_tests_the_login) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    model->shell.show_page(Page::internet_sheet);
    const auto& p = win().internet;
    EXPECT_EQ(p.upload_server.text, "127.0.0.1");
    EXPECT_EQ(p.upload_port.text, std::to_string(server.port()));

    // A value that is not a port is not taken, and the field goes back to the port in force.
    model->internet.upload_portChange("not a port");
    EXPECT_EQ(p.upload_port.text, std::to_string(server.port())) << "the port in force stays";
    // The surrounding spaces are trimmed before saving; the check below expects the bare folder
    // name.
    model->internet.upload_folderChange(" incoming ");
    model->internet.upload_passiveClick(false);
    auto s = upload::load_upload_settings(path("UPLOAD.INI"));
    EXPECT_EQ(s.remote_folder, "incoming");
    EXPECT_FALSE(s.passive);
    struct stat st {};
    ASSERT_EQ(::stat(path("UPLOAD.INI").c_str(), &st), 0);
    // Masked to the permission bits: only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The folder is created so the test login can list it; afterwards it must still be empty,
    // because a test sends no file.
    std::filesystem::create_directories(server.root() / "incoming");
    model->internet.upload_testClick();
    // The test button stays disabled until finish() delivers the result of the test.
    EXPECT_FALSE(p.upload_test.enabled);
    finish();
    EXPECT_TRUE(p.upload_test.enabled);
    EXPECT_EQ(ui.count("Connection test passed: logged in to 127.0.0.1 as echoshare, 0 entries "
                       "in /incoming"),
              1u);
    EXPECT_EQ(p.Label16.text, "Transfer done : 0") << "a test is not an upload";
    EXPECT_TRUE(std::filesystem::is_empty(server.root() / "incoming"));
}

// A line end typed into a login field would shift the lines of UPLOAD.INI (and on the
// connection make a second FTP command): the field is refused as it is typed, naming it, and
// the file and the page keep the value in force, which the connection test then uses.
TEST_F(UploadTest, a_line_end_typed_into_a_login_field_is_refused_and_nothing_saved) {
    FtpServer server(serving(dir.path() / "server"));
    start_with_month(server.port());
    model->shell.show_page(Page::internet_sheet);
    const std::string before = skyquilt::testing::read_bytes(path("UPLOAD.INI"));
    // Both values carry a CR LF pair, which would make a second line in the file and a second FTP
    // command.
    model->internet.upload_passwordChange("pulsar\r\nDELE Dupont_072026.jpg");
    model->internet.upload_folderChange("up\r\n[PASSWORD]\r\nhijacked");
    for (const char* field : {"[PASSWORD]", "[REMOTE FOLDER]"})
        EXPECT_EQ(ui.count(std::string(field) +
                           " holds a control character (a line end, a tab or another invisible "
                           "one), which the settings file cannot keep: nothing was saved"),
                  1u)
            << ::testing::PrintToString(ui.texts());
    // The file is unchanged byte for byte, because both fields were refused.
    EXPECT_EQ(skyquilt::testing::read_bytes(path("UPLOAD.INI")), before);
    // The folder field keeps the folder in force, which is empty here.
    EXPECT_EQ(win().internet.upload_folder.text, "");
    model->internet.upload_testClick();
    finish();
    // The test lists "/" because the refused folder was never saved.
    EXPECT_EQ(ui.count("Connection test passed: logged in to 127.0.0.1 as echoshare, 0 entries "
                       "in /"),
              1u)
        << ::testing::PrintToString(ui.texts());
}

// An UPLOAD.INI that cannot be read is not replaced by the built-in values when a field of the
// Server group changes: the user's server, login and password stay in it.
TEST_F(UploadTest, a_field_change_never_writes_over_an_upload_ini_that_cannot_be_read) {
    start_complete();
    // A named pipe in place of UPLOAD.INI makes the settings file unreadable as a regular file.
    ASSERT_EQ(::mkfifo(path("UPLOAD.INI").c_str(), 0600), 0);
    model->shell.show_page(Page::internet_sheet);
    model->internet.upload_serverChange("ftp.example.org");
    // Still a pipe after the field change, so it was not replaced by a new file.
    EXPECT_TRUE(std::filesystem::is_fifo(path("UPLOAD.INI")));
    EXPECT_EQ(ui.count("UPLOAD.INI not saved, so as not to replace it: Cannot read " +
                       path("UPLOAD.INI").string() + ": it is a named pipe, not a regular file"),
              1u);
}

}  // namespace
}  // namespace skyquilt::model::testing
