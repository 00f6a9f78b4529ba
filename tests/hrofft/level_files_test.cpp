// The level files and the monthly count file written from the day files.
#include "core/hrofft/level_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/hrofft/written_files.hpp"
#include "core/platform/file_lock.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::hrofft {
namespace {

using testing::TempDir;
using testing::write_bytes;

// The cases pin the cell layout: one-digit values get two spaces before and one after, two- and
// three-digit values and short negatives are right-aligned in four characters, five or more
// characters are written whole and widen the cell, and a value past the 32-bit range comes out as
// 2147483647.
TEST(LevelFiles, cells_are_aligned_as_the_level_files_want) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "  0 "},
        {9, "  9 "},
        {10, "  10"},
        {99, "  99"},
        {100, " 100"},
        {999, " 999"},
        {1000, "1000"},
        {9999, "9999"},
        {10000, "10000"},
        {123456, "123456"},
        {-5, "  -5"},
        {-1234, "-1234"},
        {5000000000LL, "2147483647"},
    };
    // Streaming the value makes a failing expectation name the case it came from.
    for (const auto& [value, cell] : cases) EXPECT_EQ(level_cell(value), cell) << value;
}

// Builds the text of a day file from its heading and exactly the given slot lines, joined with
// CRLF, then sums it as the level files do, so a test controls which hours have results,
// placeholders or no lines at all.
DayHours day_from(const std::vector<std::string>& slot_lines) {
    std::vector<std::string> lines = {std::string(kDayFileHeading)};
    lines.insert(lines.end(), slot_lines.begin(), slot_lines.end());
    return sum_day_file(text::join_crlf(lines));
}

// Returns all 144 slot lines of a day, hour by hour and slot by slot within each hour, each a
// placeholder except the one at (hour, slot), which carries r.
std::vector<std::string> placeholders_with(int hour, int slot, const EchoResults& r) {
    std::vector<std::string> lines;
    for (int h = 0; h < 24; ++h)
        for (int s = 0; s < 6; ++s)
            lines.push_back(h == hour && s == slot ? slot_line(h, s, r) : placeholder_line(h, s));
    return lines;
}

// The cell of `hour` in a day line.
std::string cell(const std::string& line, int hour) { return line.substr(4 + hour * 5, 4); }

// Each case picks one of the six sums: the only real slot of hour 10 holds {3, 1, 0, 25, 9, 0}, so
// the cell shows that field alone; for example sum 3 gives 25, written "  25".
TEST(LevelFiles, one_picture_at_10_20_shows_in_its_hour_only) {
    MonthDays days;
    // MonthDays is indexed from zero, so index 4 is day 5, which the table prints on its row 5.
    days[4] = day_from(placeholders_with(10, 2, {3, 1, 0, 25, 9, 0}));
    const struct {
        int sum;
        const char* cell10h;
    } cases[] = {{0, "  3 "}, {1, "  1 "}, {2, "  0 "}, {3, "  25"}, {4, "  9 "}, {5, "  0 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        // The last argument picks the month that names the heading's first cell; the table is a
        // heading plus one row for each of 31 days, hence 32 lines.
        const std::vector<std::string> table = level_table(days, c.sum, 5);
        ASSERT_EQ(table.size(), 32u);
        EXPECT_EQ(table[0],
                  "may| 00h| 01h| 02h| 03h| 04h| 05h| 06h| 07h| 08h| 09h| 10h| 11h| 12h| "
                  "13h| 14h| 15h| 16h| 17h| 18h| 19h| 20h| 21h| 22h| 23h|");
        const std::string& day5 = table[5];
        EXPECT_EQ(day5.substr(0, 4), " 05|");
        // Every other hour of day 5 has only placeholders, so it reads as missing.
        for (int hour = 0; hour < 24; ++hour)
            EXPECT_EQ(cell(day5, hour), hour == 10 ? c.cell10h : "??? ") << hour;
        // A row is a four-character day label with its bar, then 24 cells of four characters and a
        // bar each: 4 + 24 × 5 = 124.
        EXPECT_EQ(day5.size(), 124u);
        // Day 1 has no day file at all, so every hour of it reads as missing, unlike an hour
        // merely left out of an existing file.
        EXPECT_EQ(table[1], " 01|" + std::string() +
                                "??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |"
                                "??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |");
    }
}

// Hour 4 has five slot lines and one placeholder, hour 5 has six placeholders; slot lines with
// empty results count as zeros, not as missing.
TEST(LevelFiles, an_hour_is_missing_only_when_all_six_slots_are_placeholders) {
    MonthDays days;
    days[0] =
        day_from({slot_line(4, 0, {4, 0, 0, 0, 0, 0}), slot_line(4, 1, {5, 0, 0, 0, 0, 0}),
                  slot_line(4, 2, {}), slot_line(4, 3, {}), slot_line(4, 4, {1, 0, 0, 0, 0, 0}),
                  placeholder_line(4, 5), placeholder_line(5, 0), placeholder_line(5, 1),
                  placeholder_line(5, 2), placeholder_line(5, 3), placeholder_line(5, 4),
                  placeholder_line(5, 5), slot_line(6, 0, {1234, 0, 0, 0, 0, 0}),
                  slot_line(7, 0, {12345, 0, 0, 0, 0, 0})});
    // Sum 0 is the first result field; month 1 names the heading "jan".
    const std::vector<std::string> table = level_table(days, 0, 1);
    EXPECT_EQ(table[0].substr(0, 3), "jan");
    // The five real slots of hour 4 add up: 4 + 5 + 0 + 0 + 1 = 10.
    EXPECT_EQ(cell(table[1], 4), "  10");
    EXPECT_EQ(cell(table[1], 5), "??? ");
    EXPECT_EQ(cell(table[1], 6), "1234");
    // A sum of five digits widens its cell and shifts the rest of the line.
    EXPECT_EQ(table[1].substr(4 + 7 * 5, 6), "12345|");
    // Hours that have no line at all have no placeholder either: they read as 0.
    EXPECT_EQ(cell(table[1], 3), "  0 ");
}

// Fills every observer field the station block uses, with a negative longitude sign and a positive
// latitude sign; each test takes a fresh one because writing the files changes the observer in
// place.
app::Observer test_observer() {
    app::Observer o;
    o.first_name = "Jean";
    o.name_for_files = "F5XYZ";
    o.country = "France";
    o.city = "Lyon";
    o.lon_deg = "4";
    o.lon_min = "50'";
    o.lon_sec = "12\"";
    o.lon_sign = "-";
    o.lat_deg = "45";
    o.lat_min = "45'";
    o.lat_sec = "0\"";
    o.lat_sign = "+";
    o.frequency = "143.050";
    o.antenna = "Yagi";
    o.azimuth = "45";
    o.elevation = "10";
    o.preamp = "none";
    o.receiver = "FT-817";
    o.method = "HROFFT";
    o.remarks = "PC";
    return o;
}

// One picture's results at 10:20 on 5 May 2021 go into a day file first; write_level_files then
// reads the month's day files, writes six level files and the monthly count file into vesk, and
// calls its callback once.
TEST(LevelFiles, the_seven_files_are_written_from_the_day_files) {
    TempDir dir;
    const auto data = dir / "data";
    const auto vesk = dir / "vesk";
    std::filesystem::create_directories(vesk);
    DaySlots slots;
    // Slot index 10 × 6 + 2 = 62 is hour 10, slot 2, the slot of a picture taken at 10:20.
    slots[10 * 6 + 2] = EchoResults{3, 1, 0, 25, 9, 0};
    // A null previous text makes update_day_file build the whole file; the name carries the
    // observer, the month, day 05 and the year.
    write_bytes(data / "F5XYZ_may052021.dat", update_day_file(nullptr, slots));
    app::Observer observer = test_observer();
    int redraws = 0;
    const LevelFilesWritten written =
        write_level_files({data, vesk, 5, 2021}, observer, [&redraws] { ++redraws; });
    EXPECT_EQ(redraws, 1);

    const char* names[] = {"F5XYZ_052021vesk_10db.TXT",     "F5XYZ_052021vesk_20db.TXT",
                           "F5XYZ_052021vesk_30db.TXT",     "F5XYZ_052021vesk_len_10db.TXT",
                           "F5XYZ_052021vesk_len_20db.TXT", "F5XYZ_052021vesk_len_30db.TXT"};
    const char* methods[] = {"10dB Count Datas",  "20dB Count Datas",  "30dB Count Datas",
                             "10dB Length Datas", "20dB Length Datas", "30dB Length Datas"};
    // File i shows field i of the results, so the six files take the six sums in the order of the
    // names above.
    const char* cells[] = {"  3 ", "  1 ", "  0 ", "  25", "  9 ", "  0 "};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(written.level_files[i], vesk / names[i]);
        const std::string bytes = testing::read_bytes(vesk / names[i]);
        const auto lines = text::split_lines(bytes);
        // 45 lines: the 32 table lines followed by 13 station lines.
        ASSERT_EQ(lines.size(), 45u);
        // The file's bytes are exactly its lines joined with CRLF.
        EXPECT_EQ(text::join_crlf(lines), bytes);
        EXPECT_EQ(cell(lines[5], 10), cells[i]);
        // The station block follows the table; its method line joins the observer's method and the
        // file's kind.
        const std::vector<std::string> station(lines.begin() + 32, lines.end());
        EXPECT_EQ(station,
                  (std::vector<std::string>{
                      "[Observer]F5XYZ", "[Country]France", "[City]Lyon",
                      "[Longitude]4\xB0"
                      "50'12\"",
                      "[Latitude]45\xB0"
                      "45'0\"",
                      "[Frequencies]143.050", "[Antenna]Yagi", "[Azimut Antenna]45",
                      "[Elevation Antenna]10", "[Pre-Amplifier]none", "[Receiver]FT-817",
                      "[Observing Method]HROFFT" + std::string(methods[i]), "[Remarks]PC"}));
    }
    EXPECT_EQ(written.monthly_file, vesk / "F5XYZ_052021vesk.TXT");
    const auto monthly = text::read_lines(written.monthly_file);
    // The monthly file repeats the 32 table lines of the 10 dB count file but ends with the longer
    // 17-line block of data::station_block.
    ASSERT_EQ(monthly.size(), 49u);
    const auto count10 = text::read_lines(vesk / names[0]);
    EXPECT_EQ(std::vector<std::string>(monthly.begin(), monthly.begin() + 32),
              std::vector<std::string>(count10.begin(), count10.begin() + 32));
    // A fresh observer is needed for the expected block, since the one passed in was changed by
    // the write.
    app::Observer copy = test_observer();
    EXPECT_EQ(std::vector<std::string>(monthly.begin() + 32, monthly.end()),
              data::station_block(copy));
    EXPECT_EQ(observer.lon_deg, "004");  // the network's block normalises the degrees

    // Read back, day 5 hour 10 holds the first count, 3; every other cell, including the
    // placeholder hours of day 5 and the days with no file, reads as -1.
    data::MonthMatrix matrix;
    data::read_monthly_file(written.monthly_file, matrix);
    for (int day = 1; day <= 31; ++day)
        for (int hour = 0; hour < 24; ++hour)
            EXPECT_EQ(matrix.at(day, hour), day == 5 && hour == 10 ? 3 : -1);
}

// Live mode writes the monthly count file once per picture, already as the month's writer
// lays it out: the reload after it finds the bytes it would write, and no reader in between
// sees another layout. The level files are those of the other writer.
TEST(LevelFiles, live_writes_the_monthly_count_file_in_its_final_layout_once) {
    TempDir dir;
    const auto data = dir / "data";
    const auto vesk = dir / "vesk";
    std::filesystem::create_directories(vesk);
    DaySlots slots;
    slots[10 * 6 + 2] = EchoResults{3, 1, 0, 25, 9, 0};
    // A second slot at 11:10, with a four-digit first count, gives day 5 two filled hours.
    slots[11 * 6 + 1] = EchoResults{1234, 1, 0, 25, 9, 0};
    write_bytes(data / "F5XYZ_may052021.dat", update_day_file(nullptr, slots));
    MonthDays days;
    // The day as read back from its file is handed to the writer, so the level files come from
    // this memory instead of from the data folder.
    days[4] = sum_day_file(testing::read_bytes(data / "F5XYZ_may052021.dat"));
    app::Observer observer = test_observer();
    LevelFilesRequest request{data, vesk, 5, 2021};
    // Live mode writes the monthly count file through data::format_monthly_file, as the byte check
    // below shows.
    request.live = true;
    WrittenFiles written;
    // The WrittenFiles record is kept across calls; it is what lets the last call find nothing new
    // and skip the write.
    const LevelFilesWritten first = write_level_files(request, observer, days, {}, &written);
    EXPECT_TRUE(first.monthly_written);

    data::MonthMatrix matrix;
    matrix.clear();
    data::read_monthly_file(first.monthly_file, matrix);
    EXPECT_EQ(matrix.at(5, 10), 3);
    EXPECT_EQ(matrix.at(5, 11), 1234);
    app::Observer copy = test_observer();
    // Reading the file back and formatting it again gives the same bytes, so a reload after the
    // write leaves the file unchanged.
    EXPECT_EQ(testing::read_bytes(first.monthly_file),
              data::format_monthly_file(matrix, "may", copy));

    // The same files from the other writer: the level files alike, the monthly count file in
    // the level files' alignment.
    const auto other = dir / "other";
    std::filesystem::create_directories(other);
    app::Observer again = test_observer();
    // Without days and record, the writer reads the day files itself; it writes into a second
    // folder so both sets can be compared.
    const LevelFilesWritten level = write_level_files({data, other, 5, 2021}, again);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(testing::read_bytes(first.level_files[i]),
                  testing::read_bytes(level.level_files[i]))
            << i;
    // The level files match byte for byte, but the two monthly files differ in layout.
    EXPECT_NE(testing::read_bytes(level.monthly_file), testing::read_bytes(first.monthly_file));

    // Nothing new: nothing written.
    EXPECT_FALSE(write_level_files(request, observer, days, {}, &written).monthly_written);
}

// A folder named as June 3's day file makes reading it fail; the error must name that file, and
// vesk must hold only the lock file, so no level or monthly file is left behind.
TEST(LevelFiles, an_unreadable_day_file_stops_before_anything_is_written) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data" / "F5XYZ_jun032021.dat");  // a folder
    std::filesystem::create_directories(dir / "vesk");
    app::Observer observer = test_observer();
    try {
        write_level_files({dir / "data", dir / "vesk", 6, 2021}, observer);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("F5XYZ_jun032021.dat"), std::string::npos) << e.what();
    }
    // Nothing but the folder's lock file.
    for (const auto& e : std::filesystem::directory_iterator(dir / "vesk"))
        EXPECT_EQ(e.path().filename(), text::kLockFileName);
}

// Neither folder exists; the missing output folder is reported as a runtime_error.
TEST(LevelFiles, a_missing_vesk_folder_is_an_error) {
    TempDir dir;
    app::Observer observer = test_observer();
    EXPECT_THROW(write_level_files({dir / "data", dir / "nowhere", 6, 2021}, observer),
                 std::runtime_error);
}

}  // namespace
}  // namespace skyquilt::hrofft
