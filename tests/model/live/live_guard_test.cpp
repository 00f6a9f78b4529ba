// One live cycle per working folder, what a live start keeps for a resume, and the live status
// file: two programs (two models) on one folder, as the window and a service would be.
#include <unistd.h>

#include "core/platform/platform.hpp"
#include "core/station/live_record.hpp"
#include "core/station/live_status.hpp"
#include "core/station/program_options.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

// A second program on the same working folder, with ports of its own.
struct SecondProgram {
    FakeClock clock;
    RecordingUi ui;
    RecordingBrowser browser;
    FakeProcessList processes;
    // Declared after the ports it is handed, so by the language's member order they are built
    // before it and destroyed after it.
    Model model;
    // Builds a model on the same folder with this program's own clock, UI, browser and process
    // list (and nullptr as the last port), then creates and shows the window and fires timer_go,
    // so the second program is ready to take a click and second.ui records only what it says or
    // asks.
    explicit SecondProgram(const std::filesystem::path& folder)
        : model(Ports{clock, ui, browser, processes, nullptr}, folder) {
        model.shell.FormCreate();
        model.shell.FormShow();
        model.timer_fired("timer_go");
    }
};

class LiveGuardTest : public ModelTest {
  protected:
    void SetUp() override {
        // 15:30 on 14 July 2026 with a day file of three hours, 5, 6 and 7: hours 0 to 2 of day
        // 14.
        clock.time = at(2026, 7, 14, 15, 30);
        start_complete();
        write_lines("src/14-7-26.hor", {"x | 5", "x | 6", "x | 7"});
    }
    // Works on any model, so the second program can be started with the very steps the first one
    // used.
    void start_msd(Model& m) {
        m.live.MSD1Click();
        m.answer_open_file(path("src/14-7-26.hor"));
    }
    text::KeyValues status() const {
        // A missing or unreadable status file gives no keys, and status_of then answers "(none)"
        // for every key, so an expectation fails with a readable value.
        const auto s = app::read_live_status(path(app::kLiveStatusFile));
        return s.value_or(text::KeyValues{});
    }
    std::string status_of(const std::string& key) const {
        return text::value_of(status(), key).value_or("(none)");
    }
};

// One way of beginning a start; the refusal test runs each on the second program while the first
// holds live mode.
struct StartOp {
    const char* name;
    void (*click)(Model&);
};

void PrintTo(const StartOp& op, std::ostream* os) { *os << op.name; }

class LiveGuardRefusal : public LiveGuardTest, public ::testing::WithParamInterface<StartOp> {};

TEST_P(LiveGuardRefusal, a_second_program_is_refused_before_its_dialog_and_named_the_first) {
    start_msd(*model);
    ASSERT_TRUE(win().timers.Timer_update_msd.enabled);
    SecondProgram second(dir.path());
    GetParam().click(second.model);
    // Both models run in this one test process, so the holder named is the test's own pid.
    const std::string expected =
        "Live mode already runs in this working folder: " + app::program_name() + ", process " +
        std::to_string(::getpid());
    EXPECT_EQ(second.ui.count(expected), 1u) << ::testing::PrintToString(second.ui.texts());
    // No open-file request at all: the refusal comes before the dialog, and the second program
    // keeps its Live menu and the first one's source setting.
    EXPECT_TRUE(second.ui.requests.empty());
    EXPECT_EQ(second.model.state().window.menu.Live1.present, true);
    EXPECT_EQ(second.model.state().program.settings.live_source,
              model->state().program.settings.live_source);

    // Once the first program closes, the second may start.
    model->shell.FormClose();
    // After the first program's FormClose, the same click reaches its dialog: exactly one request.
    GetParam().click(second.model);
    EXPECT_EQ(second.ui.requests.size(), 1u) << ::testing::PrintToString(second.ui.texts());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LiveGuardRefusal,
    ::testing::Values(StartOp{"msd", [](Model& m) { m.live.MSD1Click(); }},
                      StartOp{"manalyzer", [](Model& m) { m.live.MAnalyzerfile1Click(); }},
                      StartOp{"vesk", [](Model& m) { m.vesk.AllVESKfiles1Click(); }},
                      StartOp{"hrofft", [](Model& m) { m.hrofft.HROFFT1Click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveGuardTest,
       a_start_whose_dialog_was_answered_while_another_took_the_lock_changes_nothing) {
    SecondProgram second(dir.path());
    // The second's dialog is opened before the first takes the lock; answering it afterwards must
    // start nothing.
    second.model.live.MSD1Click();  // the dialog is open ...
    start_msd(*model);              // ... while the first program starts
    // Copied after the first start and before the answer, so any change the answer makes shows.
    const auto before = second.model.state().program.settings;
    second.model.answer_open_file(path("src/14-7-26.hor"));
    EXPECT_FALSE(second.model.state().window.timers.Timer_update_msd.enabled);
    EXPECT_EQ(second.model.state().program.settings, before);
    EXPECT_EQ(second.ui.count("Live mode already runs in this working folder: " +
                              app::program_name() + ", process " + std::to_string(::getpid())),
              1u);
}

TEST_F(LiveGuardTest, a_live_start_keeps_its_file_for_a_resume_and_opening_a_file_forgets_it) {
    // UT and 5 silence hours set in the options file, to check that a live start leaves them as
    // they are.
    write_lines(app::kProgramOptionsFile, {"[CLOCK]", "UT", "[SILENCE HOURS]", "5"});
    start_msd(*model);
    // The file chosen for a resume is kept in the live record in the folder, not as live_file in
    // SKYQUILT.INI.
    const auto record = app::read_live_record(dir.path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->file, path("src/14-7-26.hor").string());
    EXPECT_TRUE(record->resumable);
    // SKYQUILT.INI keeps the user's options only.
    const auto saved = app::load_program_options(path(app::kProgramOptionsFile));
    EXPECT_EQ(saved.live_file, "");
    // The file's own settings stay as they were.
    EXPECT_TRUE(saved.clock_ut);
    EXPECT_EQ(saved.silence_hours, 5);

    // Opening a VESK file makes the record no longer resumable and leaves no lock holder.
    model->vesk.OpenVESKFile1Click();
    model->answer_open_file(path("vesk/Dupont_072026vesk.TXT"));
    EXPECT_FALSE(app::read_live_record(dir.path())->resumable);
    EXPECT_FALSE(app::live_lock_holder(dir.path()).has_value());
}

TEST_F(LiveGuardTest, the_status_file_follows_the_start_the_refreshes_and_the_stop) {
    start_msd(*model);
    EXPECT_EQ(status_of("source"), "MSD");
    EXPECT_EQ(status_of("path"), path("src/14-7-26.hor").string());
    EXPECT_EQ(status_of("pid"), std::to_string(::getpid()));
    EXPECT_EQ(status_of("started"), "2026-07-14 15:30:00");
    EXPECT_EQ(status_of("refresh result"),
              "ok: wrote " + path("vesk/Dupont_072026vesk.TXT").string());

    // The next hour's refresh cannot write the month's file: a folder took its name.
    std::filesystem::remove(path("vesk/Dupont_072026vesk.TXT"));
    // A folder under the month file's name makes the 16:00 write fail.
    std::filesystem::create_directory(path("vesk/Dupont_072026vesk.TXT"));
    run_until(at(2026, 7, 14, 16, 0, 5));
    EXPECT_EQ(status_of("last refresh"), "2026-07-14 16:00:00");
    // rfind with position 0 only matches at the start: a prefix test for "failed: ".
    EXPECT_EQ(status_of("refresh result").rfind("failed: ", 0), 0u) << status_of("refresh result");

    model->shell.FormClose();
    EXPECT_EQ(status_of("stopped"), "2026-07-14 16:00:05");
    EXPECT_EQ(status_of("started"), "2026-07-14 15:30:00");
}

TEST_F(LiveGuardTest, a_status_file_that_cannot_be_written_is_said_once_and_live_mode_goes_on) {
    // A folder at the status file's path: every write of the status fails, yet the start goes on.
    std::filesystem::create_directory(path(app::kLiveStatusFile));  // in the way of the rename
    start_msd(*model);
    ASSERT_TRUE(win().timers.Timer_update_msd.enabled);
    std::size_t said = 0;
    // Only messages are counted, not events: the failure is said once to the user.
    for (const auto& m : ui.messages)
        said += m.text.find(app::kLiveStatusFile) != std::string::npos;
    EXPECT_EQ(said, 1u) << ::testing::PrintToString(ui.texts());
    // A fourth hour, 8, read by the later refreshes shows live mode still counting: hour 3 of day
    // 14.
    write_lines("src/14-7-26.hor", {"x | 5", "x | 6", "x | 7", "x | 8"});
    run_until(at(2026, 7, 14, 17, 0, 5));
    EXPECT_EQ(prog().matrix.at(14, 3), 8);
}

}  // namespace
}  // namespace skyquilt::model::testing
