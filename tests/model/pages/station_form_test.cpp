// The "Observer" page: filling, normalising, the completeness gate, the edits' handlers.
#include "core/data/monthly_file.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

// A complete OBSERVER.INI starts timer_go instead of no_name_timer, and the month's buttons wait
// until timer_go has run.
TEST_F(ModelTest, complete_station_description_opens_the_gate) {
    write_lines("OBSERVER.INI", complete_observer_lines());
    start();
    EXPECT_TRUE(win().timers.timer_go.enabled);
    EXPECT_FALSE(win().timers.no_name_timer.enabled);
    EXPECT_TRUE(win().menu.Live1.enabled);
    EXPECT_TRUE(win().menu.OpenVESKFile1.enabled);
    EXPECT_FALSE(win().vesk_data.Button3.enabled);  // not before timer_go has run

    clock.time = app::DateTime{2026, 3, 7, 9, 5, 0, 0};
    // timer_go runs once: it disables itself and enables every control listed. It also takes the
    // date texts, zero-padded, from the clock.
    model->timer_fired("timer_go");
    EXPECT_FALSE(win().timers.timer_go.enabled);
    EXPECT_TRUE(win().menu.AllVESKfiles1.enabled);
    for (bool enabled : {win().vesk_data.Button3.enabled, win().vesk_data.Button4.enabled,
                         win().chart.Button5.enabled, win().chart.saveveskbt.enabled,
                         win().chart.ComboBox1.enabled, win().chart.ComboBox2.enabled,
                         win().vesk_data.ComboBox3.enabled, win().vesk_data.ComboBox4.enabled,
                         win().vesk_data.StringGrid1.enabled, win().chart.ScrollBar1.enabled,
                         win().internet.ftp_start.enabled, win().internet.save_jpg_ftp.enabled,
                         win().internet.jpgeveryday.enabled})
        EXPECT_TRUE(enabled);
    EXPECT_EQ(prog().date.day_text, "07");
    EXPECT_EQ(prog().date.month_text, "03");
    EXPECT_EQ(prog().date.year_text, "2026");
    EXPECT_EQ(ui.count("Fill OBSERVER form in first please !"), 0u);
}

// Each case replaces one line of a complete OBSERVER.INI and says whether the form should still
// pass the gate.
struct GateCase {
    const char* what;
    std::size_t line;  // 0-based line of OBSERVER.INI to replace
    std::string value;
    bool complete;
};

// This makes gtest print the case's name in failure messages.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.what; }

class GateTest : public ModelTest, public ::testing::WithParamInterface<GateCase> {};

// For each case, timer_go and no_name_timer are always opposite, and the open-file menu follows
// timer_go.
TEST_P(GateTest, completeness_check) {
    auto lines = complete_observer_lines();
    lines[GetParam().line] = GetParam().value;
    write_lines("OBSERVER.INI", lines);
    start();
    EXPECT_EQ(win().timers.timer_go.enabled, GetParam().complete);
    EXPECT_EQ(win().timers.no_name_timer.enabled, !GetParam().complete);
    EXPECT_EQ(win().menu.OpenVESKFile1.enabled, GetParam().complete);
}

// A two-letter city or first name fails while "Ath" passes. Placeholders fail in any case, as do
// an empty or default country, the short frequency and receiver, and a missing or "N" sign. A
// scrambled address fails with "@" second ("j@") but passes with it third ("jo@").
INSTANTIATE_TEST_SUITE_P(
    Cases, GateTest,
    ::testing::Values(GateCase{"city_of_two_letters", 7, "Ay", false},
                      GateCase{"city_placeholder_any_case", 7, "cItY", false},
                      GateCase{"city_one_blank", 7, " ", false},
                      GateCase{"first_name_placeholder", 1, "first name", false},
                      GateCase{"first_name_of_two_letters", 1, "Jo", false},
                      GateCase{"country_placeholder", 5, "", false},
                      GateCase{"country_placeholder_of_the_default_file", 5,
                               "-- Select Your Country --", false},
                      GateCase{"frequency_too_short", 29, "50", false},
                      GateCase{"receiver_too_short", 39, "R1", false},
                      GateCase{"longitude_sign_missing", 15, "", false},
                      GateCase{"latitude_sign_other", 23, "N", false},
                      GateCase{"at_sign_second", 45, app::scramble_email("j@example.org"), false},
                      GateCase{"no_at_sign", 45, app::scramble_email("jean"), false},
                      GateCase{"at_sign_third", 45, app::scramble_email("jo@example.org"), true},
                      GateCase{"three_letter_city", 7, "Ath", true}),
    [](const auto& info) { return std::string(info.param.what); });

// When shown, longitude degrees are padded to three digits and every other part to two. Non-digits
// are dropped (" 12x" gives "12"), and "ab" or empty gives zeros. The stored observer holds the
// same texts.
TEST_F(ModelTest, showing_the_page_normalises_the_coordinate_parts) {
    auto lines = complete_observer_lines();
    lines[9] = "7";      // longitude degrees
    lines[11] = "3";     // longitude minutes
    lines[13] = "";      // longitude seconds
    lines[17] = "ab";    // latitude degrees
    lines[19] = " 12x";  // latitude minutes
    lines[21] = "5";     // latitude seconds
    write_lines("OBSERVER.INI", lines);
    start();
    const auto& page = win().observer;
    const auto& o = prog().observer;
    EXPECT_EQ(page.long_dedit.text, "007");
    EXPECT_EQ(page.long_mnedit.text, "03");
    EXPECT_EQ(page.long_sedit.text, "00");
    EXPECT_EQ(page.lat_dedit.text, "00");
    EXPECT_EQ(page.lat_mnedit.text, "12");
    EXPECT_EQ(page.lat_sedit.text, "05");
    EXPECT_EQ(o.lon_deg, "007");
    EXPECT_EQ(o.lon_sec, "00");
    EXPECT_EQ(o.lat_deg, "00");
    EXPECT_TRUE(page.east_rbt.checked);
    EXPECT_FALSE(page.west_rbt.checked);
    EXPECT_TRUE(page.north_rbt.checked);
    EXPECT_EQ(page.email_edit.text, "jean@example.org");
    EXPECT_EQ(page.name_edit.text, "Dupont");
    EXPECT_EQ(page.countryselect.text, "France ");

    // A longitude of three digits, "120", is kept as it is.
    auto three_digits = complete_observer_lines();
    three_digits[9] = "120";
    write_lines("OBSERVER.INI", three_digits);
    start();
    EXPECT_EQ(win().observer.long_dedit.text, "120");
}

// Each change whose text has two dots gives one warning, so "4.8." and "4.8.3" warn twice. The
// text is still kept as typed.
TEST_F(ModelTest, decimal_coordinates_warn_at_every_change_with_two_dots) {
    start_complete();
    ui.messages.clear();
    model->station.longmapeditChange("4.8");
    EXPECT_TRUE(ui.messages.empty());
    model->station.longmapeditChange("4.8.");
    model->station.longmapeditChange("4.8.3");
    model->station.latgmapeditChange("45..7");
    EXPECT_EQ(ui.count("Error in area : Longitude decimal -> 2 dot ?"), 2u);
    EXPECT_EQ(ui.count("Error in area : Latitude decimal -> 2 dot ?"), 1u);
    EXPECT_EQ(prog().observer.lon_gmap, "4.8.3");  // kept as typed
    EXPECT_EQ(win().observer.latgmapedit.text, "45..7");
}

// With no sign checked, leaving either degree edit reminds the user to check one, and saving keeps
// the empty sign line.
TEST_F(ModelTest, hemisphere_reminders_and_save_keeps_old_signs_when_none_checked) {
    auto lines = complete_observer_lines();
    lines[15] = "";  // no longitude sign: neither East nor West checked
    lines[23] = "";
    write_lines("OBSERVER.INI", lines);
    start();
    ui.messages.clear();
    model->station.long_deditExit();
    model->station.lat_deditExit();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"Please Check Longitude East or West ?",
                                                    "Please Check Latitude North or South ?"}));
    model->station.save_obsClick();
    EXPECT_EQ(read_lines("OBSERVER.INI")[15], "");

    ui.messages.clear();
    model->station.west_rbtClick();
    model->station.sud_rbtClick();
    model->station.long_deditExit();
    model->station.lat_deditExit();
    EXPECT_TRUE(ui.messages.empty());
    model->station.save_obsClick();
    const auto saved = read_lines("OBSERVER.INI");
    EXPECT_EQ(saved[15], "+");
    EXPECT_EQ(saved[23], "-");
    // Saving ran the check again: both signs are now set, the rest is complete.
    EXPECT_TRUE(win().timers.timer_go.enabled);
}

// The first name is trimmed. The name has its outer spaces dropped and its inner spaces replaced
// by underscores, while the edit keeps the typed text.
TEST_F(ModelTest, typing_the_station_description_then_save_opens_the_gate) {
    start();
    model->timer_fired("no_name_timer");
    auto& s = model->station;
    s.fname_editChange("  Anne ");
    s.name_editChange(" Anne Marie Smith ");
    s.countryselectChange("Belgium ");
    s.cityeditChange("Gent");
    s.long_deditChange("3");
    s.long_mneditChange("43");
    s.long_seditChange("9");
    s.east_rbtClick();
    s.lat_deditChange("51");
    s.lat_mneditChange("3");
    s.lat_seditChange("");
    s.north_rbtClick();
    s.frequencyeditChange("49.99");
    s.receivereditChange("SDR");
    s.email_editChange("anne@example.be");

    EXPECT_EQ(prog().observer.first_name, "Anne");
    EXPECT_EQ(prog().observer.name, "Anne_Marie_Smith");
    EXPECT_EQ(prog().observer.name_for_files, "Anne_Marie_Smith");
    EXPECT_EQ(prog().observer.email_scrambled, app::scramble_email("anne@example.be"));
    EXPECT_EQ(win().observer.name_edit.text, " Anne Marie Smith ");

    // Saving writes the normalised name and the scrambled address, pads the shown coordinates, and
    // runs the gate again, so timer_go starts.
    s.save_obsClick();
    const auto lines = read_lines("OBSERVER.INI");
    EXPECT_EQ(lines[3], "Anne_Marie_Smith");
    EXPECT_EQ(lines[15], "-");
    EXPECT_EQ(lines[45], app::scramble_email("anne@example.be"));
    EXPECT_EQ(win().observer.long_dedit.text, "003");
    EXPECT_EQ(win().observer.lat_sedit.text, "00");
    EXPECT_TRUE(win().timers.timer_go.enabled);
    EXPECT_TRUE(win().menu.OpenVESKFile1.enabled);
    model->timer_fired("timer_go");
    EXPECT_TRUE(win().vesk_data.Button3.enabled);
}

// A line end in a field would shift every later line of OBSERVER.INI, and the e-mail letters
// that scramble to a line end would read back cut: saving refuses them, naming the field, and
// the file stays as it was.
TEST_F(ModelTest, saving_refuses_what_the_observer_file_cannot_keep) {
    start_complete();
    const std::string before = skyquilt::testing::read_bytes(path("OBSERVER.INI"));
    struct Case {
        void (StationForm::*edit)(const std::string&);
        std::string typed;
        const char* said;
    };
    // Each case is an edit handler called through a member pointer, the text typed, and the part
    // of the message that must appear once.
    const Case cases[] = {
        {&StationForm::cityeditChange, "Lyon\r\nVilleurbanne", "[CITY] holds a control character"},
        {&StationForm::computerChange, "Linux\tbox", "[REMARKS] holds a control character"},
        {&StationForm::email_editChange, "jd\xA8@example.org", "holds a diaeresis or a macron"},
        {&StationForm::email_editChange, "jd\xAF@example.org", "holds a diaeresis or a macron"},
    };
    for (const Case& c : cases) {
        // Starting again for each case means every save begins from the same complete file, so a
        // refused case leaves the file bytes as before.
        start_complete();
        ui.messages.clear();
        (model->station.*c.edit)(c.typed);
        model->station.save_obsClick();
        std::size_t said = 0;
        for (const auto& text : ui.texts()) said += text.find(c.said) != std::string::npos;
        EXPECT_EQ(said, 1u) << c.typed << ::testing::PrintToString(ui.texts());
        EXPECT_EQ(skyquilt::testing::read_bytes(path("OBSERVER.INI")), before) << c.typed;
    }
}

TEST_F(ModelTest, leaving_the_page_stores_and_reloads_the_fields) {
    start_complete();
    model->station.cityeditChange("Villeurbanne");
    model->shell.show_page(Page::TabSheet1);
    EXPECT_EQ(read_lines("OBSERVER.INI")[7], "Villeurbanne");
    EXPECT_EQ(prog().observer.city, "Villeurbanne");
}

// The name keeps slashes, but name_for_files turns slashes and backslashes into underscores. A
// name made only of ".." becomes "Name".
TEST_F(ModelTest, name_for_files_stays_safe_in_a_path) {
    start_complete();
    model->station.name_editChange("../a b\\c");
    EXPECT_EQ(prog().observer.name, "../a_b\\c");
    EXPECT_EQ(prog().observer.name_for_files, ".._a_b_c");
    model->station.name_editChange("..");
    EXPECT_EQ(prog().observer.name_for_files, "Name");
}

// A short address disables the followed-file menu, and the live update timer is then off as well.
TEST_F(ModelTest, short_name_or_address_disables_the_followed_file_menu) {
    start_complete();
    ASSERT_TRUE(win().menu.AllVESKfiles1.enabled);
    model->station.email_editChange("x@y.org");
    EXPECT_FALSE(win().menu.AllVESKfiles1.enabled);
    EXPECT_FALSE(win().timers.timer_update_vesk_live.enabled);
}

// A form that passes but still holds the default file's texts (which the public image shows
// as they are) is named in a note when the page is shown: a note, not a block.
TEST_F(ModelTest, the_page_names_the_fields_still_holding_default_text) {
    auto lines = complete_observer_lines();
    // This helper puts a value on the line after each line equal to the key.
    const auto set = [&](const std::string& key, const std::string& value) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == key) lines[i + 1] = value;
    };
    set("[ANTENNA]", "ANTENNA TYPE");
    set("[AZIMUT Deg]", "");
    set("[PRE-AMPLIFIER]", "PRE-AMPLIFIER TYPE");
    set("[REMARKS]", "Computer type ?");
    write_lines("OBSERVER.INI", lines);
    start();
    EXPECT_TRUE(win().timers.timer_go.enabled);  // the gate's rule stays
    EXPECT_EQ(ui.count("Still the default text: Antenna, Azimut, Pre-Amplifier and Computer "
                       "Type (shown so on the public image)"),
              1u)
        << ::testing::PrintToString(ui.texts());
}

// Retyping the address, or a name too short for the menu entry, never stops a followed file's
// live mode: the timer goes on, the next reload comes, and the page says what is missing.
TEST_F(ModelTest, editing_a_field_never_stops_live_mode) {
    // The followed file is opened through AllVESKfiles1 to put live mode on before the edits.
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    data::MonthMatrix m;
    m.clear();
    m.at(14, 3) = 5;
    const auto file = path("vesk/Dupont_072026vesk.TXT");
    data::write_monthly_file(file, m, "jul", prog().observer);
    model->vesk.AllVESKfiles1Click();
    model->answer_open_file(file);
    ASSERT_TRUE(win().timers.timer_update_vesk_live.enabled);

    struct Case {
        const char* what;
        std::function<void(Model&)> edit;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"retyped e-mail", [](Model& mo) { mo.station.email_editChange("jd"); },
         "Missing: Your email (live mode goes on)"},
        {"short name, then the Internet page shown",
         [](Model& mo) {
             mo.station.email_editChange("jd@example.org");
             mo.station.name_editChange("Li");
             mo.shell.show_page(Page::internet_sheet);
         },
         "Missing: Name (live mode goes on)"},
    };
    // Each case writes a new count equal to its minute. A reload just after that minute must show
    // that exact value, so each case's reload is told apart.
    int minute = 31;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->shell.show_page(Page::observerp);
        ui.messages.clear();
        c.edit(*model);
        EXPECT_TRUE(win().timers.timer_update_vesk_live.enabled);
        EXPECT_EQ(ui.count(c.said), 1u) << ::testing::PrintToString(ui.texts());
        m.at(14, 4) = minute;
        data::write_monthly_file(file, m, "jul", prog().observer);
        run_until(at(2026, 7, 14, 15, minute, 1));
        EXPECT_EQ(prog().matrix.at(14, 4), minute);
        ++minute;
    }
}

// The coordinates link opens the network site's page over https.
TEST_F(ModelTest, coordinates_link_opens_the_network_page_over_https) {
    start_complete();
    model->station.gmaplabellinkClick();
    EXPECT_EQ(browser.urls,
              std::vector<std::string>{"https://vesk.example.org/getlatlongOSM.html"});
}

}  // namespace
}  // namespace skyquilt::model::testing
