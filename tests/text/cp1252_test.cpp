// Windows-1252 to UTF-8 and back.
#include "core/text/cp1252.hpp"

#include <gtest/gtest.h>

namespace skyquilt::text {
namespace {

// The literals are split because "\xB030" would be read as a single hex escape that takes in the
// digits 3 and 0.
TEST(Cp1252, degree_sign_and_euro_become_their_characters) {
    EXPECT_EQ(utf8_from_cp1252("045\xB0"
                               "30"),
              "045\u00B0"
              "30");
    EXPECT_EQ(utf8_from_cp1252("\x80"), "\u20AC");
    EXPECT_EQ(utf8_from_cp1252("\xE9t\xE9"), "\u00E9t\u00E9");
}

// Byte 0 is left out; the other 255 bytes must come back unchanged after the trip to UTF-8 and
// back.
TEST(Cp1252, every_byte_round_trips) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(cp1252_from_utf8(utf8_from_cp1252(all)), all);
}

// Three failure kinds are checked: a character with no code page byte, a two-byte lead 0xC3 cut
// off at the end, and a lone 0xFF that is never valid UTF-8.
TEST(Cp1252, characters_outside_the_code_page_and_bad_utf8_become_question_marks) {
    EXPECT_EQ(cp1252_from_utf8("a\u4E2Db"), "a?b");
    EXPECT_EQ(cp1252_from_utf8("a\xC3"), "a?");
    EXPECT_EQ(cp1252_from_utf8("\xFF"
                               "x"),
              "?x");
}

}  // namespace
}  // namespace skyquilt::text
