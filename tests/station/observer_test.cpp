// OBSERVER.INI: default file, the loading rules, the e-mail scrambling and safe file names.
#include "core/station/observer.hpp"

#include <gtest/gtest.h>

#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using Lines = std::vector<std::string>;

Lines observer_lines(const std::string& first_name, const std::string& name,
                     const std::string& country) {
    Lines lines(46);
    lines[1] = first_name;
    lines[3] = name;
    lines[5] = country;
    return lines;
}

TEST(Observer, default_file_has_48_lines_and_loads_as_the_placeholders) {
    testing::TempDir dir;
    write_default_observer(dir / "OBSERVER.INI", "");
    const Lines lines = text::read_lines(dir / "OBSERVER.INI");
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[44], "[E]");
    EXPECT_EQ(lines[46], "[Os]");
    EXPECT_EQ(lines[47], "Computer Os ?");
    const Observer o = load_observer(dir / "OBSERVER.INI");
    EXPECT_EQ(o.first_name, "FIRST NAME");
    EXPECT_EQ(o.name, "NAME");
    EXPECT_EQ(o.name_for_files, "NAME");
    EXPECT_EQ(o.country, "-- Select Your Country --");
    EXPECT_EQ(o.remarks, "Computer type ?");
    EXPECT_EQ(o.lon_deg, "");
}

// A blank first name becomes "First Name", while an empty one stays empty. An empty name gives
// "Name", and an empty country gives "-- Select your Country --", whose case differs from the
// default file's. The name turns '-', ' ' and '.' into '_' but keeps '/', ':' and tabs. The name
// for files also replaces '/' and ':' and loses the surrounding tabs.
TEST(Observer, loading_rules_for_first_name_name_and_country) {
    const struct {
        const char* first_name;
        const char* name;
        const char* country;
        const char* want_first;
        const char* want_name;
        const char* want_files;
        const char* want_country;
    } cases[] = {
        {" ", "Jean-Pierre Dupont.", "France", "First Name", "Jean_Pierre_Dupont_",
         "Jean_Pierre_Dupont_", "France"},
        {"", "", "", "", "Name", "Name", "-- Select your Country --"},
        {"Ann", "a/b:c", "X", "Ann", "a/b:c", "a_b_c", "X"},
        {"Ann", "\t..\t", "X", "Ann", "\t__\t", "__", "X"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        testing::write_bytes(dir / "OBSERVER.INI",
                             text::join_crlf(observer_lines(c.first_name, c.name, c.country)));
        const Observer o = load_observer(dir / "OBSERVER.INI");
        EXPECT_EQ(o.first_name, c.want_first) << c.name;
        EXPECT_EQ(o.name, c.want_name) << c.name;
        EXPECT_EQ(o.name_for_files, c.want_files) << c.name;
        EXPECT_EQ(o.country, c.want_country) << c.name;
    }
}

// Saving trims the name "Curie " to "Curie" but keeps the country's trailing blank. The client
// application and OS go to the last four lines, 50 in all. name_for_files is derived on load, so
// it is set here before comparing.
TEST(Observer, save_then_load_round_trips_every_field_and_trims_the_name) {
    testing::TempDir dir;
    Observer o;
    o.first_name = "Marie";
    o.name = "Curie ";
    o.country = "France ";
    o.city = "Paris";
    o.lon_deg = "002";
    o.lon_min = "20";
    o.lon_sec = "8";
    o.lon_sign = "-";
    o.lat_deg = "048";
    o.lat_min = "51";
    o.lat_sec = "24";
    o.lat_sign = "+";
    o.lon_gmap = "2.3522";
    o.lat_gmap = "48.8566";
    o.frequency = "143.050";
    // A byte above 0x7F in a field must come back unchanged.
    o.antenna = "Yagi \xB0";
    o.azimuth = "45";
    o.elevation = "10";
    o.preamp = "LNA";
    o.receiver = "SDR";
    o.method = "HROFFT";
    o.remarks = "PC";
    o.email = "marie.curie@example.org";
    o.email_scrambled = scramble_email(o.email);
    save_observer(dir / "OBSERVER.INI", o, "HROFFT", "Linux");
    const Lines lines = text::read_lines(dir / "OBSERVER.INI");
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[3], "Curie");
    EXPECT_EQ((Lines{lines.begin() + 46, lines.end()}),
              (Lines{"[Client Appli]", "HROFFT", "[Os]", "Linux"}));
    Observer back = load_observer(dir / "OBSERVER.INI");
    o.name = "Curie";
    o.name_for_files = "Curie";
    EXPECT_EQ(back, o);
}

// Scrambling twice restores all 256 byte values. Every printable ASCII byte maps to 0x80 or above,
// so an address never produces CR or LF in the file.
TEST(Observer, scrambling_is_its_own_inverse_and_never_makes_line_ends_of_ascii) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(scramble_email(scramble_email(all)), all);
    for (int b = 0x20; b < 0x7F; ++b) {
        const auto s = static_cast<unsigned char>(scramble_email(std::string(1, char(b)))[0]);
        EXPECT_GE(s, 0x80) << "byte " << b;
    }
    EXPECT_NE(scramble_email("a@b.c"), "a@b.c");
}

TEST(Observer, count_char_counts_in_eight_bits) {
    EXPECT_EQ(count_char("1.2.3", '.'), 2);
    EXPECT_EQ(count_char("", '.'), 0);
    // The count is kept in eight bits: 257 dots wrap to 1.
    EXPECT_EQ(count_char(std::string(257, '.'), '.'), 1);
}

// Separators, reserved characters and control bytes become '_'. A name of only dots, or an empty
// one, becomes "Name". Dots inside a longer name and bytes above 0x7F are kept.
TEST(Observer, safe_file_name_removes_path_and_reserved_characters) {
    EXPECT_EQ(safe_file_name("../etc/x"), ".._etc_x");
    EXPECT_EQ(safe_file_name("a\\b:c*d?e\"f<g>h|i\x01"), "a_b_c_d_e_f_g_h_i_");
    EXPECT_EQ(safe_file_name(".."), "Name");
    EXPECT_EQ(safe_file_name(""), "Name");
    EXPECT_EQ(safe_file_name("Ren\xE9"), "Ren\xE9");
}

// A missing file throws rather than loading placeholders.
TEST(Observer, missing_file_is_a_clear_error) {
    testing::TempDir dir;
    EXPECT_THROW(load_observer(dir / "OBSERVER.INI"), std::runtime_error);
}

}  // namespace
}  // namespace skyquilt::app
