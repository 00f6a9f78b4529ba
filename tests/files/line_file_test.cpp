// Splitting text into lines and reading by position.
#include "core/files/line_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/text/trim.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::text {
namespace {

using Lines = std::vector<std::string>;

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
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.bytes), c.expected) << c.bytes;
}

TEST(SplitLines, keeps_bytes_above_0x7f_and_long_lines) {
    std::string long_line(1 << 20, 'x');
    const auto lines = split_lines(long_line + "\r\n\xB0\xFF");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), long_line.size());
    EXPECT_EQ(lines[1], "\xB0\xFF");
}

TEST(LineCursor, reads_empty_lines_past_the_end) {
    LineCursor cursor({"a", "b"});
    EXPECT_EQ(cursor.next(), "a");
    EXPECT_EQ(cursor.next(), "b");
    EXPECT_EQ(cursor.next(), "");
    EXPECT_EQ(cursor.next(), "");
    EXPECT_TRUE(cursor.at_end());
}

TEST(Trim, removes_blanks_and_control_characters_at_both_ends) {
    EXPECT_EQ(trim("  \t12 \x01\r"), "12");
    EXPECT_EQ(trim(" a b "), "a b");
    EXPECT_EQ(trim("\xB0 "), "\xB0");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(normalised(" dsl "), "DSL");
}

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

TEST(ReadFile, round_trips_crlf_lines) {
    testing::TempDir dir;
    testing::write_bytes(dir / "f.txt", join_crlf({"one", "", "three"}));
    EXPECT_EQ(testing::read_bytes(dir / "f.txt"), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(read_lines(dir / "f.txt"), (Lines{"one", "", "three"}));
}

// Reading a file line by line gives what splitting it whole gives, also where a line end
// (a CR LF above all) falls across the reader's 64 KiB blocks.
TEST(ForEachLine, gives_the_lines_split_lines_gives_across_block_boundaries) {
    testing::TempDir dir;
    constexpr std::size_t kBlock = 64 * 1024;
    const std::string filler(kBlock - 1, 'x');
    const std::string cases[] = {
        filler + "\r\nnext",                      // CR ends one block, LF starts the next
        filler + "\n\rnext\r",                    // LF, then a lone CR
        filler + "y" + "\r\n",                    // the line end starts the second block
        std::string(3 * kBlock + 5, 'z') + "\r",  // a line longer than a block
        filler + "\r",                            // a lone CR at the very end
        "",
        "\n\n\r\n\r",
    };
    for (const std::string& bytes : cases) {
        testing::write_bytes(dir / "f.txt", bytes);
        EXPECT_EQ(read_lines(dir / "f.txt"), split_lines(bytes)) << bytes.size();
        EXPECT_EQ(read_lines(dir / "f.txt", 1), split_lines(bytes, 1)) << bytes.size();
    }
}

TEST(ForEachLine, stops_when_told) {
    testing::TempDir dir;
    testing::write_bytes(dir / "f.txt", "a\nb\nc\n");
    int seen = 0;
    for_each_line(dir / "f.txt", [&](std::string_view) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(read_lines(dir / "f.txt", 2), (Lines{"a", "b"}));
}

// What is not a regular file, or is larger than the limit, is refused before anything is
// read: a named pipe would wait for a writer for ever, a device would never end.
TEST(ReadFile, refuses_what_is_not_a_regular_file_or_too_large_before_reading) {
    testing::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    // A sparse file one byte over the limit: refused by its size, without reading a byte.
    { std::ofstream big(dir / "big.txt"); }
    std::filesystem::resize_file(dir / "big.txt", kMaxTextFileBytes + 1);
    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {dir / "pipe", "named pipe"},
        {"/dev/zero", "device"},
        {dir.path(), "folder"},
        {dir / "big.txt", "too large"},
    };
    for (const auto& c : cases) {
        for (const bool whole : {true, false}) {
            try {
                if (whole)
                    read_file(c.path);
                else
                    read_lines(c.path);
                ADD_FAILURE() << c.path << " was read";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace skyquilt::text
