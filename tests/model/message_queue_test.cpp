// One message box at a time; identical waiting messages are not queued twice.
#include "model/message_queue.hpp"

#include <gtest/gtest.h>

namespace skyquilt::model {
namespace {

// a and b leave the third field false and queue behind an open box; fill sets it and is shown at
// once.
const Message a{"Please select Live processing or VESK file !", MessageKind::Information, false};
const Message b{"Cannot write vesk/x.TXT", MessageKind::Error, false};
const Message fill{"Fill OBSERVER form in first please !", MessageKind::Confirmation, true};

TEST(MessageQueue, shows_one_box_at_a_time_and_never_stacks_copies) {
    MessageQueue q;
    const app::DateTime t{2026, 7, 14, 15, 30, 0, 0};
    // push is true only when the message is shown now. Copies of the shown a and of the already
    // waiting b are not queued, but every push is logged: 1 + 2 × 100 = 201.
    EXPECT_TRUE(q.push(a, t));
    // A timer repeating its trouble every second while the box is open.
    for (int tick = 0; tick < 100; ++tick) {
        EXPECT_FALSE(q.push(a, t));
        EXPECT_FALSE(q.push(b, t));
    }
    EXPECT_EQ(q.waiting(), 1u);
    EXPECT_EQ(q.log().size(), 201u);
    EXPECT_EQ(q.next(), b);
    EXPECT_EQ(q.shown(), b);
    // With nothing waiting, next clears the shown box, so a later push shows at once.
    EXPECT_EQ(q.next(), std::nullopt);
    EXPECT_FALSE(q.shown().has_value());
    EXPECT_TRUE(q.push(a, t));
}

TEST(MessageQueue, a_message_to_answer_now_is_shown_at_once_and_logged) {
    MessageQueue q;
    const app::DateTime t{};
    EXPECT_TRUE(q.push(a, t));
    EXPECT_TRUE(q.push(fill, t));
    EXPECT_EQ(q.shown(), a);
    EXPECT_EQ(q.waiting(), 0u);
    EXPECT_EQ(q.log().back().message, fill);
}

TEST(MessageQueue, the_log_keeps_the_latest_messages) {
    MessageQueue q(3);
    // With room for 3, pushing "0" to "4" drops the two oldest entries, leaving "2", "3" and "4".
    for (int i = 0; i < 5; ++i) q.push(Message{std::to_string(i)}, app::DateTime{});
    ASSERT_EQ(q.log().size(), 3u);
    EXPECT_EQ(q.log().front().message.text, "2");
}

}  // namespace
}  // namespace skyquilt::model
