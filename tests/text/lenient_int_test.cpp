// The lenient integer conversion on the texts real files hold.
#include "core/text/lenient_int.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace skyquilt::text {
namespace {

// One input text paired with the int32 it must convert to.
struct Case {
    const char* text;
    std::int32_t expected;
};

class LenientInt : public ::testing::TestWithParam<Case> {};

TEST_P(LenientInt, converts_as_the_one_rule_says) {
    // The quoted input is streamed into the message so a failing parameter names its text.
    EXPECT_EQ(lenient_int(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Leading blanks and tabs are skipped, one sign is allowed, and digits are read up to the first
// non-digit ("3h" gives 3). Text with no digit right after the optional sign gives 0, as in "-"
// and " - 4". Too-large values stop at the int32 limits instead of wrapping: "2147483648" gives
// INT_MAX. A leading byte 0xB0 gives 0; it is split off so the escape does not swallow "12".
INSTANTIATE_TEST_SUITE_P(Texts, LenientInt,
                         ::testing::Values(Case{"37", 37}, Case{"   42", 42}, Case{"-5", -5},
                                           Case{"+7", 7}, Case{"12 more text", 12}, Case{"3h", 3},
                                           Case{"", 0}, Case{"abc", 0}, Case{"-", 0},
                                           Case{" - 4", 0}, Case{"\t9", 9}, Case{"007", 7},
                                           Case{"2147483647", INT_MAX}, Case{"2147483648", INT_MAX},
                                           Case{"99999999999999999999999999999999", INT_MAX},
                                           Case{"-2147483648", INT_MIN},
                                           Case{"-99999999999999999999999999999999", INT_MIN},
                                           Case{"\xB0"
                                                "12",
                                                0}));

}  // namespace
}  // namespace skyquilt::text
