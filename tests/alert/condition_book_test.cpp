// Each condition is mailed once when it starts and once when it clears, and no condition more
// often than once in the chosen hours, whatever it does meanwhile.
#include "core/alert/condition_book.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyquilt::alert {
namespace {

// One hour in the book's clock, in milliseconds.
constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kGap = 3 * kHour;

// A step optionally sets the Silence condition, then asks what is due at that hour.
struct Step {
    std::int64_t at;  // hours
    // nullopt leaves the condition as it was and only asks due().
    std::optional<bool> set;
    std::string expected;  // the notices due then: "+" started, "-" cleared, "" none
};

// Stops at the first step whose notices differ and returns a message naming its hour; empty means
// all steps matched. The texts go to `seen` and are not checked here.
std::string run_steps(const std::vector<Step>& steps, std::vector<std::string>* seen) {
    ConditionBook book;
    for (const Step& s : steps) {
        if (s.set) book.set(Condition::Silence, *s.set, *s.set ? "silent" : "back");
        std::string got;
        for (const Notice& n : book.due(s.at * kHour, kGap)) {
            got += n.on ? "+" : "-";
            seen->push_back(n.text);
        }
        if (got != s.expected)
            return "at hour " + std::to_string(s.at) + ": got \"" + got + "\", expected \"" +
                   s.expected + "\"";
    }
    return {};
}

TEST(ConditionBook, tells_a_start_and_a_clear_once_each_and_holds_what_comes_too_soon) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the flapping case, the start is told at 0. At 3 the gap since 0 is over and the condition
    // is off, so "-". At 6 it is on again, so "+". At 9 it is off, so "-".
    const std::vector<Case> cases = {
        {"start then ticks: one mail",
         {{0, true, "+"}, {1, true, ""}, {2, std::nullopt, ""}, {30, true, ""}}},
        {"start, clear after the gap: two mails",
         {{0, true, "+"}, {5, false, "-"}, {6, false, ""}, {50, std::nullopt, ""}}},
        {"cleared within the gap: said when the gap is over",
         {{0, true, "+"}, {1, false, ""}, {2, std::nullopt, ""}, {3, std::nullopt, "-"}}},
        {"comes and goes within the gap: nothing more to say",
         {{0, true, "+"}, {1, false, ""}, {2, true, ""}, {3, std::nullopt, ""}}},
        {"flapping every hour for a day: one mail per gap at most",
         {{0, true, "+"},
          {1, false, ""},
          {2, true, ""},
          {3, false, "-"},
          {4, true, ""},
          {5, false, ""},
          {6, true, "+"},
          {7, false, ""},
          {9, std::nullopt, "-"}}},
        {"never on: never a mail", {{0, false, ""}, {10, false, ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        EXPECT_EQ(run_steps(c.steps, &seen), "") << c.what;
    }
}

TEST(ConditionBook, conditions_are_told_apart_and_carry_their_latest_text) {
    ConditionBook book;
    book.set(Condition::Disk, true, "12 MB free");
    book.set(Condition::Uploads, true, "6 slots aborted");
    auto due = book.due(0, kGap);
    // Both start notices go out together, because no gap has been used yet.
    ASSERT_EQ(due.size(), 2u);
    // due() lists Uploads ahead of Disk, though Disk was set first.
    EXPECT_EQ(due[0].condition, Condition::Uploads);
    EXPECT_EQ(due[1].condition, Condition::Disk);
    // The disk clears soon after; the upload failure goes on with another reason.
    book.set(Condition::Disk, false, "500 MB free again");
    // One hour after the start notice the clear is still inside the three-hour gap.
    EXPECT_TRUE(book.due(kHour, kGap).empty());
    // At exactly kGap the held clear goes out, so the gap's end is inclusive.
    due = book.due(kGap, kGap);
    ASSERT_EQ(due.size(), 1u);
    // The notice carries the text of the latest set(), not the one given at the start.
    EXPECT_EQ(due[0].text, "500 MB free again");
    EXPECT_STREQ(condition_name(due[0].condition), "disk");
}

}  // namespace
}  // namespace skyquilt::alert
