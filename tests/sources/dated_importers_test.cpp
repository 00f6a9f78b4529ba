// MAnalyzer and Spectrum Lab: dated hourly lines into the month count matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sources/manalyzer_importer.hpp"
#include "core/sources/spectrum_lab_importer.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::sources {
namespace {

// Each import targets this month; lines dated in any other month are skipped.
constexpr YearMonth kDecember2026{2026, 12};

using Importer = void (*)(const std::filesystem::path&, YearMonth, data::MonthMatrix&,
                          const Progress&);

// Pairs a display name with an importer so that every case runs through both importers.
struct Source {
    const char* name;
    Importer run;
};

const Source kSources[] = {
    {"MAnalyzer", &import_manalyzer},
    {"Spectrum Lab", &import_spectrum_lab},
};

// Writes the bytes to a file in a fresh temporary folder and imports them; the matrix is returned
// by value, since the folder is removed when the function returns.
data::MonthMatrix import_bytes(const Source& source, const std::string& bytes) {
    testing::TempDir dir;
    testing::write_bytes(dir / "data.dat", bytes);
    data::MonthMatrix m;  // 0 everywhere: the import must set every cell
    source.run(dir / "data.dat", kDecember2026, m, {});
    return m;
}

// The no-data matrix that importing an empty file must produce; cells in this state read -1 in the
// cases below.
data::MonthMatrix no_data() {
    data::MonthMatrix m;
    m.clear();
    return m;
}

// Each case names one cell and its expected value; -1 means the import left that hour at no data.
TEST(DatedLineImporters, fill_the_hours_of_the_current_month) {
    const struct {
        const char* what;
        std::string file;
        int day, hour;
        std::int32_t expected;
    } cases[] = {
        {"day 6 hour 14", "2026120614,37\r\n", 6, 14, 37},
        {"text before the last comma is not read", "2026120614 12:00,x,99,37\r\n", 6, 14, 37},
        {"count trimmed", "2026120614,\t 37 \r\n", 6, 14, 37},
        {"count of 0 is data", "2026120614,0\r\n", 6, 14, 0},
        {"count not a number gives 0", "2026120614,abc\r\n", 6, 14, 0},
        {"negative count is stored", "2026120614,-3\r\n", 6, 14, -3},
        {"\"12 more\" reads 12", "2026120614,12 more\r\n", 6, 14, 12},
        {"later line wins", "2026120614,5\r\n2026120614,6\r\n", 6, 14, 6},
        {"other month ignored", "2026110614,5\r\n", 6, 14, -1},
        {"other year ignored", "2025120614,5\r\n", 6, 14, -1},
        {"other month keeps what came before", "2026120614,5\r\n2026110614,9\r\n", 6, 14, 5},
        {"day 0 ignored", "2026120014,5\r\n", 1, 14, -1},
        {"day 32 ignored", "2026123214,5\r\n2026120114,4\r\n", 1, 14, 4},
        {"hour 24 ignored", "2026120624,5\r\n", 6, 23, -1},
        {"line without comma ignored", "2026120614 37\r\n", 6, 14, -1},
        {"heading and blank lines", "Date,Count\r\n\r\n2026120101,8\r\n", 1, 1, 8},
        {"day 1 hour 5", "2026120105,8\r\n", 1, 5, 8},
        {"short line", "202612,8\r\n", 1, 0, -1},
        {"CR-only line ends", "2026120614,5\r2026120615,6\r", 6, 15, 6},
        {"no final line end", "2026120614,5\n2026120615,6", 6, 15, 6},
        {"control bytes around the count", std::string("2026120614,\0 7\x1a", 15), 6, 14, 7},
    };
    // Every case is imported into a fresh matrix, once per importer.
    for (const auto& source : kSources) {
        for (const auto& c : cases) {
            const auto m = import_bytes(source, c.file);
            EXPECT_EQ(m.at(c.day, c.hour), c.expected) << source.name << ": " << c.what;
        }
    }
}

TEST(DatedLineImporters, leave_hours_without_lines_at_no_data) {
    // A heading that does not parse as a December 2026 date, followed by five lines.
    std::string file = "Year Mo Dy Hr, count\r\n";
    for (int day = 1; day <= 5; ++day)
        file += "202612" + std::string("0") + char('0' + day) + "10,3\r\n";
    for (const auto& source : kSources) {
        data::MonthMatrix expected = no_data();
        for (int day = 1; day <= 5; ++day) expected.at(day, 10) = 3;
        // All cells other than the five set hours must stay at no data.
        EXPECT_EQ(import_bytes(source, file), expected) << source.name;
        EXPECT_EQ(import_bytes(source, ""), no_data()) << source.name;
    }
}

// MAnalyzer reads the whole count and saturates at 2147483647, while Spectrum Lab keeps only six
// characters after the comma, spaces included: "  1234567" gives "  1234", which reads 1234.
TEST(DatedLineImporters, differ_in_the_length_of_the_count_field) {
    const struct {
        const char* line;
        std::int32_t manalyzer;
        std::int32_t spectrum_lab;
    } cases[] = {
        {"2026120614,1234567", 1234567, 123456},
        {"2026120614,123456", 123456, 123456},
        {"2026120614,  1234567", 1234567, 1234},
        {"2026120614,99999999999", 2147483647, 999999},
    };
    for (const auto& c : cases) {
        // kSources[0] is MAnalyzer and kSources[1] is Spectrum Lab.
        EXPECT_EQ(import_bytes(kSources[0], c.line).at(6, 14), c.manalyzer) << c.line;
        EXPECT_EQ(import_bytes(kSources[1], c.line).at(6, 14), c.spectrum_lab) << c.line;
    }
}

TEST(DatedLineImporters, survive_bad_input) {
    // A fixed linear congruential sequence fills the buffer, so the same bytes come back on every
    // run and a failure can be repeated.
    std::string garbage(64 * 1024, '\0');
    unsigned state = 12345;
    for (char& c : garbage) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    // A million 7s: MAnalyzer saturates to the int32 maximum and Spectrum Lab reads six digits,
    // 777777.
    const std::string long_line = "2026120614," + std::string(1 << 20, '7') + "\r\n";
    // A line of a million commas must not keep the valid line after it from being read.
    const std::string long_junk = std::string(1 << 20, ',') + "\r\n2026120614,1\r\n";
    for (const auto& source : kSources) {
        // Garbage cannot invent lines of December 2026.
        EXPECT_EQ(import_bytes(source, garbage), no_data()) << source.name;
        const auto m = import_bytes(source, long_line);
        EXPECT_EQ(m.at(6, 14), source.name == std::string("MAnalyzer") ? 2147483647 : 777777);
        EXPECT_EQ(import_bytes(source, long_junk).at(6, 14), 1) << source.name;
    }
}

TEST(DatedLineImporters, report_a_missing_file_and_keep_the_matrix) {
    testing::TempDir dir;
    for (const auto& source : kSources) {
        data::MonthMatrix m;
        m.at(3, 3) = 42;
        const data::MonthMatrix before = m;
        // A missing file throws with its name in the message, and the matrix, including the 42 set
        // above, is left exactly as it was.
        try {
            source.run(dir / "mhdata.dat", kDecember2026, m, {});
            FAIL() << source.name << ": no error for a missing file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("mhdata.dat"), std::string::npos) << e.what();
        }
        EXPECT_EQ(m, before) << source.name;
        // A folder given as the file also throws.
        EXPECT_THROW(source.run(dir.path(), kDecember2026, m, {}), std::runtime_error);
    }
}

TEST(DatedLineImporters, drive_the_progress_bar_by_their_own_steps) {
    testing::TempDir dir;
    std::string lines;
    // 101 lines that are not valid dates, so only the progress calls matter, not the matrix.
    for (int i = 0; i < 101; ++i) lines += "x\r\n";
    testing::write_bytes(dir / "data.dat", lines);
    std::vector<int> manalyzer, spectrum_lab;
    data::MonthMatrix m;
    import_manalyzer(dir / "data.dat", kDecember2026, m, [&](int v) { manalyzer.push_back(v); });
    import_spectrum_lab(dir / "data.dat", kDecember2026, m,
                        [&](int v) { spectrum_lab.push_back(v); });
    // MAnalyzer steps by 25 and wraps to 0 after 75, giving 25, 50, 75, 0, 25 and so on, with a
    // final 0 after the last line.
    ASSERT_EQ(manalyzer.size(), 102u);  // one value per line, then 0
    EXPECT_EQ(std::vector<int>(manalyzer.begin(), manalyzer.begin() + 5),
              (std::vector<int>{25, 50, 75, 0, 25}));
    EXPECT_EQ(manalyzer.back(), 0);
    // Spectrum Lab counts 1 per line and drops to 0 when it reaches 100; 101 lines plus the final
    // 0 give 102 values.
    ASSERT_EQ(spectrum_lab.size(), 102u);
    EXPECT_EQ(spectrum_lab[0], 1);
    EXPECT_EQ(spectrum_lab[98], 99);
    EXPECT_EQ(spectrum_lab[99], 0);  // reset when it equals 100
    EXPECT_EQ(spectrum_lab[100], 1);
    EXPECT_EQ(spectrum_lab.back(), 0);
}

TEST(SpectrumLabFileName, names_the_month) {
    // The year takes four digits and the month two, zero-padded: March 2005 gives 200503.
    EXPECT_EQ(spectrum_lab_file_name({2026, 12}), "VESK-202612.dat");
    EXPECT_EQ(spectrum_lab_file_name({2005, 3}), "VESK-200503.dat");
}

}  // namespace
}  // namespace skyquilt::sources
