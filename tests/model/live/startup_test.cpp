// Start-up, the working folders, the default files, the [Directory] redirection and closing.
#include <sys/stat.h>

#include <algorithm>

#include "model/model_fixture.hpp"
#include "model/named_controls.hpp"
#include "model/platform.hpp"

namespace skyquilt::model::testing {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::write_bytes;

// Checks a start in a folder with no settings. start() is expected to create the three sub-folders
// and write an 18-line COLOR.INI and a 48-line OBSERVER.INI. Because the observer file only holds
// the placeholder "NAME", the end of start-up is held back and the warning timer is armed instead.
TEST_F(ModelTest, first_run_in_an_empty_folder_writes_defaults_and_asks_for_the_form) {
    start();
    for (const char* sub : {"data", "img", "vesk"})
        EXPECT_TRUE(std::filesystem::is_directory(path(sub))) << sub;

    // COLOR.INI is read back line by line. Index 3 is the value after "[Directory]" and must be
    // the test folder; index 7, the value after "[Distant]", is a single space; index 17, the last
    // line, is the value after "[Os]".
    const auto settings = read_lines("COLOR.INI");
    ASSERT_EQ(settings.size(), 18u);
    EXPECT_EQ(settings[3], dir.path().string());
    EXPECT_EQ(settings[7], " ");
    EXPECT_EQ(settings[17], app::os_name());
    // The default observer file has 48 lines. A complete one written on closing has 50 (see the
    // closing test), so this count tells the two apart.
    const auto observer = read_lines("OBSERVER.INI");
    ASSERT_EQ(observer.size(), 48u);
    EXPECT_EQ(observer[3], "NAME");

    // The placeholder "NAME" from the default file, not the built-in "Name" kept after an
    // abandoned start, is what the page's check rejects.
    EXPECT_EQ(prog().observer.name_for_files, "NAME");
    EXPECT_EQ(prog().observer.first_name, "FIRST NAME");
    EXPECT_EQ(win().observer.countryselect.text, "-- Select Your Country --");
    EXPECT_TRUE(win().internet.no_internet.checked);
    EXPECT_EQ(prog().scale_max, -1);
    // The date is expected to come from the fixture's clock, so the tests can set the year.
    EXPECT_EQ(prog().date.now, clock.time);

    // The page's check failed: the warning timer is armed, the end of start-up is not.
    EXPECT_TRUE(win().timers.no_name_timer.enabled);
    EXPECT_FALSE(win().timers.timer_go.enabled);
    EXPECT_FALSE(win().menu.Live1.enabled);
    EXPECT_FALSE(win().menu.OpenVESKFile1.enabled);
    EXPECT_EQ(ui.count("Fill OBSERVER form in first please !"), 0u);

    // Timers are driven by hand: timer_fired runs one tick of the named timer whether or not the
    // window would still deliver it.
    model->timer_fired("no_name_timer");
    model->timer_fired("no_name_timer");  // a tick already queued when the timer stopped
    // Two ticks but exactly one message: the first tick is expected to stop the timer, and the
    // second must not show the box again.
    ASSERT_EQ(ui.count("Fill OBSERVER form in first please !"), 1u);
    // The assert just above guarantees a match, so the iterator is not end() when it is
    // dereferenced below.
    const auto it = std::find_if(ui.messages.begin(), ui.messages.end(), [](const Message& m) {
        return m.text == "Fill OBSERVER form in first please !";
    });
    EXPECT_TRUE(it->modal);
    EXPECT_FALSE(win().timers.no_name_timer.enabled);
    // After the warning, live mode, opening files, the month button, the grid, the chart scroll
    // bar and the upload stay disabled until the form is filled.
    EXPECT_FALSE(win().menu.Live1.enabled);
    EXPECT_FALSE(win().menu.OpenVESKFile1.enabled);
    EXPECT_FALSE(win().vesk_data.Button3.enabled);
    EXPECT_FALSE(win().vesk_data.StringGrid1.enabled);
    EXPECT_FALSE(win().chart.ScrollBar1.enabled);
    EXPECT_FALSE(win().internet.save_jpg_ftp.enabled);
}

// A live start at logon that failed left its reason in the event log: the window's next start
// tells it in the status line and the Messages log (never a box over the window), until live
// mode runs again.
TEST_F(ModelTest, start_up_tells_a_failed_live_start_of_the_event_log) {
    // The event log is named by year and month. A "start-failed" line holds the time and then the
    // reason, which is repeated word for word in the message.
    write_bytes(path("events/events-2026-07.log"),
                "2026-07-14 07:01:00 start-failed No live mode to resume in X: it has no "
                "COLOR.INI\r\n");
    start();
    const auto it = std::find_if(ui.messages.begin(), ui.messages.end(), [](const Message& m) {
        // rfind with position 0 only matches at the start, so this is a starts-with test.
        return m.text.rfind("Live mode did not start", 0) == 0;
    });
    ASSERT_NE(it, ui.messages.end()) << ::testing::PrintToString(ui.texts());
    // The time is cut to minutes: "2026-07-14 07:01:00" is reported as "2026-07-14 07:01".
    EXPECT_EQ(it->text,
              "Live mode did not start on 2026-07-14 07:01: No live mode to resume in X: it has "
              "no COLOR.INI");
    // A Note, not a modal box, so a failure at logon never blocks the next window.
    EXPECT_EQ(it->kind, MessageKind::Note);

    // Live mode ran since: nothing more to tell.
    write_bytes(path("events/events-2026-07.log"),
                "2026-07-14 07:01:00 start-failed why\r\n2026-07-14 08:00:00 start msd x\r\n");
    // Cleared so the count below only sees the messages of the second start.
    ui.messages.clear();
    start();
    EXPECT_EQ(std::count_if(
                  ui.messages.begin(), ui.messages.end(),
                  [](const Message& m) { return m.text.rfind("Live mode did not start", 0) == 0; }),
              0);
}

// Checks the grid headings. cell takes the column first: row 0 holds the days 1 to 31 in columns 1
// to 31, and column 0 holds the hours, with row r holding hour r-1, so cell(0, 24) is "23".
TEST_F(ModelTest, start_up_prepares_grid_headings_lamps_and_pictures) {
    start();
    const auto& grid = win().vesk_data.StringGrid1;
    EXPECT_EQ(grid.cell(1, 0), "1");
    EXPECT_EQ(grid.cell(31, 0), "31");
    EXPECT_EQ(grid.cell(0, 1), "0");
    EXPECT_EQ(grid.cell(0, 24), "23");
    EXPECT_EQ(grid.cell(5, 5), "");
    // The lamps start grey with a black outline, and both drawing images get their fixed sizes.
    EXPECT_EQ(win().chart.led2.fill, (Rgb{128, 128, 128}));
    EXPECT_EQ(win().hrofft.led1.outline, (Rgb{0, 0, 0}));
    EXPECT_FALSE(win().menu.AllVESKfiles1.enabled);
    EXPECT_EQ(model->chart.colorimg().width(), 371);
    EXPECT_EQ(model->chart.ftp_img().height(), 220);
    EXPECT_NE(win().title.find("Skyquilt VESK Lab"), std::string::npos);
}

// The placeholder picture is written only when missing. Bytes 1 to 3 of any PNG file spell "PNG",
// which checks that a real image was written.
TEST_F(ModelTest, a_first_start_writes_the_placeholder_picture_and_keeps_an_existing_one) {
    start();
    EXPECT_EQ(win().hrofft.Image1.file, path("no_file.png"));
    EXPECT_EQ(skyquilt::testing::read_bytes(path("no_file.png")).substr(1, 3), "PNG");
    EXPECT_FALSE(std::any_of(ui.messages.begin(), ui.messages.end(),
                             [](const Message& m) { return m.kind == MessageKind::Error; }));

    // Content that is not a PNG at all still counts as the observer's picture and must be kept as
    // it is, with only Image1 pointing at it.
    write_bytes(path("no_file.png"), "the observer's own picture");
    start();
    EXPECT_EQ(skyquilt::testing::read_bytes(path("no_file.png")), "the observer's own picture");
    EXPECT_EQ(win().hrofft.Image1.file, path("no_file.png"));
    EXPECT_TRUE(win().hrofft.Image2.file.empty());
}

// "Unavailable to create /img/", with Windows' own separator there: "\img\".
std::string unavailable(const std::string& name) {
#ifdef _WIN32
    return "Unavailable to create \\" + name + "\\";
#else
    return "Unavailable to create /" + name + "/";
#endif
}

// A plain file named "img" blocks that folder. The folders are created in the order data, img,
// vesk, and creation stops at the first failure: "data" exists and "vesk" does not. No settings
// file is written, and the observer keeps the built-in "Name". Only FormCreate is run here.
TEST_F(ModelTest, a_sub_folder_that_cannot_be_created_abandons_the_start_up) {
    write_bytes(path("img"), "a file where the folder should be");
    create(dir.path()).shell.FormCreate();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{unavailable("img")});
    EXPECT_TRUE(prog().startup_abandoned);
    EXPECT_TRUE(std::filesystem::is_directory(path("data")));
    EXPECT_FALSE(std::filesystem::exists(path("vesk")));
    EXPECT_FALSE(std::filesystem::exists(path("COLOR.INI")));
    EXPECT_EQ(prog().observer.name_for_files, "Name");
}

// COLOR.INI in the current folder names "station" under [Directory]. The observer file and the
// later saves must use that folder.
TEST_F(ModelTest, directory_of_the_settings_file_redirects_all_later_files) {
    const auto other = path("station");
    std::filesystem::create_directories(other / "vesk");
    std::filesystem::create_directories(other / "img");
    write_lines("station/OBSERVER.INI", complete_observer_lines());
    // The connection type is given in lower case as "dsl" and the period as DAILY followed by the
    // hour line "14". Index 9 is the connection and index 12 the hour, both checked after closing.
    write_lines(
        "COLOR.INI",
        {"[LANGUAGE]", "GB", "[Directory]", other.string(), "[Distant Directory]", other.string(),
         "[Distant]", "TRUE", "[INTERNET CONNEX. TYPE]", "dsl", "[FTP TRANSFER]", "DAILY", "14",
         "[Client Appli]", "VESK FILE", "[JPG EVERY DAY]", "YES", "[Os]", "Windows XP"});
    start();
    // The existence checks used the current directory ...
    EXPECT_TRUE(std::filesystem::is_directory(path("data")));
    // A default OBSERVER.INI is still expected in the current folder, while the name below comes
    // from the complete copy in station.
    EXPECT_TRUE(std::filesystem::exists(path("OBSERVER.INI")));
    // ... the observer file was read from the folder named in COLOR.INI.
    EXPECT_EQ(prog().working_folder(), other);
    EXPECT_EQ(prog().observer.name_for_files, "Dupont");
    // The complete observer file lets the end of start-up be armed, unlike the placeholder case.
    EXPECT_TRUE(win().timers.timer_go.enabled);
    EXPECT_TRUE(prog().settings.source_chosen);
    EXPECT_TRUE(win().internet.ftp_dsl.checked);
    EXPECT_FALSE(win().internet.no_internet.checked);
    EXPECT_TRUE(win().internet.ftp_daily.checked);
    // The hour is shown with an "h" suffix but saved as the bare number, as the check after
    // closing shows.
    EXPECT_EQ(win().internet.ftp_hour.text, "14h");
    EXPECT_TRUE(win().internet.jpgeveryday.checked);
    EXPECT_FALSE(win().internet.ftp_start.enabled);  // enabled only by timer_go

    model->shell.FormClose();
    // Saving writes the connection type upper-cased, so "dsl" comes back as "DSL".
    EXPECT_EQ(read_lines("station/COLOR.INI")[9], "DSL");
    EXPECT_EQ(read_lines("station/COLOR.INI")[12], "14");
    EXPECT_EQ(read_lines("station/OBSERVER.INI")[3], "Dupont");
}

// The saves write COLOR.INI in the folder it names: the next start reads the choices back from
// there, so that they never revert, and says once where the window works.
TEST_F(ModelTest, choices_saved_in_the_named_folder_are_read_back_from_there) {
    // Two COLOR.INI files: the one in the current folder only redirects to station, and the one in
    // station holds the real choices. Those choices must be the ones in effect.
    const auto other = path("station");
    std::filesystem::create_directories(other);
    write_lines("station/OBSERVER.INI", complete_observer_lines());
    write_lines("COLOR.INI",
                {"[LANGUAGE]", "GB", "[Directory]", other.string(), "[Distant Directory]",
                 other.string(), "[Distant]", " ", "[INTERNET CONNEX. TYPE]", " ", "[FTP TRANSFER]",
                 " ", "[Client Appli]", " ", "[JPG EVERY DAY]", " ", "[Os]", "Linux"});
    write_lines("station/COLOR.INI",
                {"[LANGUAGE]", "GB", "[Directory]", other.string(), "[Distant Directory]",
                 path("sl").string(), "[Distant]", "TRUE", "[INTERNET CONNEX. TYPE]", "DSL",
                 "[FTP TRANSFER]", "HOURLY", "[Client Appli]", "Spectrum Lab", "[JPG EVERY DAY]",
                 "YES", "[Os]", "Linux"});
    // Two runs with a save between them show that a save does not bring back the blank choices of
    // the redirecting file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ui.messages.clear();
        start();
        EXPECT_EQ(prog().working_folder(), other);
        EXPECT_TRUE(win().internet.ftp_dsl.checked);
        EXPECT_TRUE(win().internet.ftp_hourly.checked);
        EXPECT_EQ(prog().settings.live_source, "Spectrum Lab");
        EXPECT_TRUE(prog().settings.source_chosen);
        // [Distant Directory] is taken from station's file ("sl"), not from the redirecting file,
        // which names station itself.
        EXPECT_EQ(prog().settings.source_folder, path("sl").string());
        // The redirection is reported once per start. Clearing the messages at the top of each run
        // makes this count per run.
        EXPECT_EQ(ui.count("COLOR.INI sends the window to work in " + other.string()), 1u)
            << ::testing::PrintToString(ui.texts());
        model->shell.FormClose();  // saves into station/COLOR.INI, as every save does
    }
    // Index 9, the connection type, is still the blank " " in the redirecting file after two
    // saves.
    EXPECT_EQ(read_lines("COLOR.INI")[9], " ");  // the current directory's is never written
}

// [Directory] names a folder that was never created. The start falls back to the current folder,
// reports both paths, and, finding no observer file there, writes the default one with "NAME".
TEST_F(ModelTest, a_working_folder_that_no_longer_exists_falls_back_to_the_current_one) {
    write_lines("COLOR.INI", {"[LANGUAGE]", "GB", "[Directory]", path("moved").string()});
    start();
    EXPECT_EQ(prog().working_folder(), dir.path());
    EXPECT_EQ(ui.count("The working folder \"" + path("moved").string() +
                       "\" named in COLOR.INI does not exist; working in \"" + dir.path().string() +
                       "\" instead."),
              1u);
    EXPECT_EQ(prog().observer.name_for_files, "NAME");
}

// With the default settings, "no internet" is checked, so all nine upload controls start disabled.
TEST_F(ModelTest, no_internet_connection_disables_the_upload_controls_at_start) {
    start();
    const auto& p = win().internet;
    for (bool enabled : {p.save_jpg_ftp.enabled, p.jpgeveryday.enabled, p.ftp_start.enabled,
                         p.ftp_hour.enabled, p.ftp_daily.enabled, p.ftp_hourly.enabled,
                         p.ftp_12h.enabled, p.ftp_6h.enabled, p.ftp_10mn.enabled})
        EXPECT_FALSE(enabled);
}

// FormClose and FormDestroy both save. The second save must produce the same bytes as the first,
// so saving twice never drifts.
TEST_F(ModelTest, closing_writes_settings_and_observer_twice_with_the_same_content) {
    start_complete();
    model->shell.FormClose();
    const std::string settings = read_bytes(path("COLOR.INI"));
    const std::string observer = read_bytes(path("OBSERVER.INI"));
    model->shell.FormDestroy();
    EXPECT_EQ(read_bytes(path("COLOR.INI")), settings);
    EXPECT_EQ(read_bytes(path("OBSERVER.INI")), observer);
    const auto lines = read_lines("OBSERVER.INI");
    // A complete start writes 50 observer lines. Index 9 holds "004", rewritten in that form when
    // the page was shown, and the last line is the OS name.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[9], "004");  // normalised when the page was shown
    EXPECT_EQ(lines[49], app::os_name());
}

// Walks every control row, menu entry and timer. Each row's kind must match the control it is
// bound to, and a lookup by name must give the same kind. Names from all three sources are pooled,
// sorted, and checked with adjacent_find so no two are equal.
TEST_F(ModelTest, every_named_control_menu_entry_and_timer_has_a_unique_name_and_its_kind) {
    start();
    std::vector<std::string> names;
    visit_controls(win(), [&](const NamedControl& row, const auto& control) {
        names.emplace_back(row.name);
        EXPECT_TRUE(holds(row.kind, control)) << row.name;
        EXPECT_EQ(find_named_control(row.name)->kind, row.kind) << row.name;
    });
    EXPECT_FALSE(find_named_control("no_such_control"));
    visit_menu(win().menu, [&](std::string_view name, std::string_view, const MenuItem&) {
        names.emplace_back(name);
    });
    visit_timers(win().timers,
                 [&](std::string_view name, const Timer&) { names.emplace_back(name); });
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // After a first start every timer has a positive interval, and only no_name_timer may be
    // running.
    visit_timers(win().timers, [&](std::string_view name, const Timer& t) {
        EXPECT_GT(t.interval_ms, 0) << name;
        EXPECT_FALSE(t.enabled && name != "no_name_timer") << name;
    });
    EXPECT_EQ(win().timers.timer_go.interval_ms, 1);
    EXPECT_EQ(win().timers.no_name_timer.interval_ms, 200);
}

}  // namespace
}  // namespace skyquilt::model::testing

namespace skyquilt::model::testing {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::write_bytes;

// The user's own settings: a connection, a period and hour, a live source, a daily JPEG.
std::vector<std::string> user_settings(const std::filesystem::path& folder) {
    // Nineteen lines: the "14" after HOURLY is the hour line. It puts the connection at index 9,
    // the period at 11 and the hour at 12.
    return {"[LANGUAGE]",
            "GB",
            "[Directory]",
            folder.string(),
            "[Distant Directory]",
            "/mnt/source",
            "[Distant]",
            "TRUE",
            "[INTERNET CONNEX. TYPE]",
            "DSL",
            "[FTP TRANSFER]",
            "HOURLY",
            "14",
            "[Client Appli]",
            "MSD",
            "[JPG EVERY DAY]",
            "YES",
            "[Os]",
            "Linux"};
}

// A plain file named "vesk" abandons the start-up. The pages are then visited, the connection is
// changed and the window is closed and destroyed. Neither user file may change by a single byte.
TEST_F(ModelTest, a_stopped_start_up_never_writes_the_users_settings_or_observer_file) {
    write_lines("COLOR.INI", user_settings(dir.path()));
    write_lines("OBSERVER.INI", complete_observer_lines());
    const std::string settings = read_bytes(path("COLOR.INI"));
    const std::string observer = read_bytes(path("OBSERVER.INI"));
    // `vesk` stands for a link to a disk that is not mounted.
    write_bytes(path("vesk"), "not a folder");
    create(dir.path());
    model->shell.FormCreate();
    model->shell.FormShow();
    ASSERT_TRUE(prog().startup_abandoned);
    for (Page page : {Page::TabSheet1, Page::skyquilt, Page::HROFFT_tab, Page::internet_sheet,
                      Page::observerp, Page::skyquilt})
        model->shell.show_page(page);
    model->internet.ftp_dslClick();
    model->shell.FormClose();
    model->shell.FormDestroy();
    EXPECT_EQ(read_bytes(path("COLOR.INI")), settings);
    EXPECT_EQ(read_bytes(path("OBSERVER.INI")), observer);
}

// A settings file that is there but cannot be read (a named pipe here, as another account's
// file would be for a service's user) stops the start-up: no live mode on built-in values,
// and nothing saved over the user's files on closing. The files stay what they were.
TEST_F(ModelTest, a_settings_file_that_cannot_be_read_stops_the_start_up_and_is_never_written) {
    // Each pass wipes the folder, rewrites both files and replaces one of the three names with a
    // FIFO. mkfifo is POSIX, and 0 means it was created.
    for (const char* unreadable : {"COLOR.INI", "OBSERVER.INI", "SKYQUILT.INI"}) {
        SCOPED_TRACE(unreadable);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        write_lines("COLOR.INI", user_settings(dir.path()));
        write_lines("OBSERVER.INI", complete_observer_lines());
        std::filesystem::remove(path(unreadable));
        ASSERT_EQ(::mkfifo(path(unreadable).c_str(), 0600), 0);
        ui.messages.clear();
        start();
        EXPECT_TRUE(prog().startup_abandoned);
        ASSERT_FALSE(ui.messages.empty());
        // The first message must be an Error that names the file and says it is a named pipe.
        EXPECT_EQ(ui.messages.front().kind, MessageKind::Error);
        EXPECT_NE(ui.messages.front().text.find(unreadable), std::string::npos)
            << ui.messages.front().text;
        EXPECT_NE(ui.messages.front().text.find("named pipe"), std::string::npos);
        // Live mode cannot be started from the menu, nor does the start-up end.
        EXPECT_FALSE(win().menu.Live1.enabled);
        EXPECT_FALSE(win().timers.timer_go.enabled);
        model->shell.show_page(Page::internet_sheet);
        model->shell.FormClose();
        model->shell.FormDestroy();
        // The readable files must still hold exactly what write_lines wrote, lines joined by CRLF.
        // SKYQUILT.INI is not compared because it was never written as a file here.
        for (const char* name : {"COLOR.INI", "OBSERVER.INI"}) {
            if (std::string(name) == unreadable) continue;
            const auto written = name == std::string("COLOR.INI") ? user_settings(dir.path())
                                                                  : complete_observer_lines();
            EXPECT_EQ(read_bytes(path(name)), text::join_crlf(written)) << name;
        }
        // The FIFO must not have been replaced by a regular file on closing.
        EXPECT_TRUE(std::filesystem::is_fifo(path(unreadable)));
    }
}

// A plain file named "data" abandons the start-up. The city typed afterwards stays in memory, but
// saving is refused. The refusal message repeats the start-up's own reason inside parentheses.
TEST_F(ModelTest, observer_save_after_a_stopped_start_up_says_why_nothing_was_written) {
    write_lines("OBSERVER.INI", complete_observer_lines());
    const std::string observer = read_bytes(path("OBSERVER.INI"));
    write_bytes(path("data"), "not a folder");
    create(dir.path()).shell.FormCreate();
    model->station.cityeditChange("Grenoble");
    model->station.save_obsClick();
    EXPECT_EQ(read_bytes(path("OBSERVER.INI")), observer);
    EXPECT_EQ(prog().observer.city, "Grenoble");  // what was typed stays
    EXPECT_EQ(ui.count("OBSERVER.INI not saved: the start-up stopped (" + unavailable("data") +
                       "). Your files are kept as they are until the program starts fully."),
              1u);
}

// Only the named folder exists. The sub-folders and the default observer file must be created
// there, not in the current folder, and the usual request for the form follows.
TEST_F(ModelTest, a_working_folder_named_by_the_settings_gets_its_sub_folders_and_files) {
    // Only the folder exists: no sub-folders, no OBSERVER.INI.
    const auto other = path("second_disk/station");
    std::filesystem::create_directories(other);
    write_lines("COLOR.INI", user_settings(other));
    start();
    for (const char* sub : {"data", "img", "vesk"})
        EXPECT_TRUE(std::filesystem::is_directory(other / sub)) << sub;
    EXPECT_FALSE(prog().startup_abandoned);
    // The default observer file is written there and the form is asked for.
    ASSERT_EQ(text::read_lines(other / "OBSERVER.INI").size(), 48u);
    EXPECT_EQ(prog().observer.name_for_files, "NAME");
    EXPECT_FALSE(std::any_of(ui.messages.begin(), ui.messages.end(), [](const Message& m) {
        return m.kind == MessageKind::Error;
    })) << ui.texts().front();
    EXPECT_TRUE(win().timers.no_name_timer.enabled);
    model->timer_fired("no_name_timer");
    EXPECT_EQ(ui.count("Fill OBSERVER form in first please !"), 1u);
}

TEST_F(ModelTest, saving_into_a_working_folder_named_by_the_settings_lands_there) {
    const auto other = path("station");
    std::filesystem::create_directories(other);
    write_lines("COLOR.INI", user_settings(other));
    write_lines("station/OBSERVER.INI", complete_observer_lines());
    start();
    // timer_go is fired by hand to finish the start-up before the month is chosen.
    model->timer_fired("timer_go");
    model->month.ComboBox3Change("3");
    model->month.ComboBox4Change("2026");
    // Month 3 of 2026 for observer "Dupont" gives the file names "Dupont_032026vesk.TXT" and
    // "Dupont_032026.png": the month is padded to two digits. Both files must land under station,
    // not the current folder.
    model->month.Button3Click();
    EXPECT_TRUE(std::filesystem::exists(other / "vesk" / "Dupont_032026vesk.TXT"));
    EXPECT_TRUE(std::filesystem::exists(other / "img" / "Dupont_032026.png"));
    EXPECT_FALSE(std::any_of(ui.messages.begin(), ui.messages.end(),
                             [](const Message& m) { return m.kind == MessageKind::Error; }));
}

// With the clock at 2031, both year lists run from 1990 to 2032, giving 2032 - 1990 + 1 = 43
// entries. Entry 29 is 1990 + 29 = 2019.
TEST_F(ModelTest, year_lists_run_from_1990_to_the_year_after_the_clocks) {
    clock.time.year = 2031;
    start();
    for (const ComboBox* list : {&win().chart.ComboBox2, &win().vesk_data.ComboBox4}) {
        ASSERT_EQ(list->items.size(), 2032u - 1990u + 1u);
        EXPECT_EQ(list->items.front(), "1990");
        EXPECT_EQ(list->items[29], "2019");
        EXPECT_EQ(list->items.back(), "2032");
    }
}

}  // namespace
}  // namespace skyquilt::model::testing
