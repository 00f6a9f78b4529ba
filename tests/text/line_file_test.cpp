// Splitting text into lines and reading by position.
#include <gtest/gtest.h>

#include "core/text/line_file.hpp"
#include "core/text/trim.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::text {
namespace {

using Lines = std::vector<std::string>;

// CRLF, LF and a lone CR each end a line. A final line end adds no empty line, yet "\n" alone is
// one empty line and "" none. In "x\r\r\ny" the lone CR ends "x" and the CRLF ends an empty line.
TEST(SplitLines, accepts_every_line_end_alike) {
    const struct {
        const char* bytes;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"x\r\r\ny", {"x", "", "y"}},
    };
    // The raw bytes are streamed so a failure shows which case it was.
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.bytes), c.expected) << c.bytes;
}

// A line of 1 << 20 = 1048576 bytes stays whole, and the last line keeps its bytes 0xB0 and 0xFF
// even though no line end follows it.
TEST(SplitLines, keeps_bytes_above_0x7f_and_long_lines) {
    std::string long_line(1 << 20, 'x');
    const auto lines = split_lines(long_line + "\r\n\xB0\xFF");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), long_line.size());
    EXPECT_EQ(lines[1], "\xB0\xFF");
}

// Reading past the end never fails: each further next() gives an empty string.
TEST(LineCursor, reads_empty_lines_past_the_end) {
    LineCursor cursor({"a", "b"});
    EXPECT_EQ(cursor.next(), "a");
    EXPECT_EQ(cursor.next(), "b");
    EXPECT_EQ(cursor.next(), "");
    EXPECT_EQ(cursor.next(), "");
    EXPECT_TRUE(cursor.at_end());
}

// Tab, CR and 0x01 are trimmed, but 0xB0 counts as a character, not a blank. Inner spaces stay,
// and normalised both trims and upper-cases.
TEST(Trim, removes_blanks_and_control_characters_at_both_ends) {
    EXPECT_EQ(trim("  \t12 \x01\r"), "12");
    EXPECT_EQ(trim(" a b "), "a b");
    EXPECT_EQ(trim("\xB0 "), "\xB0");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(normalised(" dsl "), "DSL");
}

// A missing file and a folder both throw runtime_error; for the folder, the message must contain
// the word "folder".
TEST(ReadFile, reports_missing_files_and_folders_clearly) {
    testing::TempDir dir;
    EXPECT_THROW(read_file(dir / "missing.txt"), std::runtime_error);
    try {
        read_file(dir.path());
        FAIL() << "a folder was read as a file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("folder"), std::string::npos) << e.what();
    }
}

// join_crlf ends every line with CRLF, the last one included, and read_lines gives back the three
// lines with no trailing empty one.
TEST(ReadFile, round_trips_crlf_lines) {
    testing::TempDir dir;
    testing::write_bytes(dir / "f.txt", join_crlf({"one", "", "three"}));
    EXPECT_EQ(testing::read_bytes(dir / "f.txt"), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(read_lines(dir / "f.txt"), (Lines{"one", "", "three"}));
}

}  // namespace
}  // namespace skyquilt::text
