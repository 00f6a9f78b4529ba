// The conditions told and to tell.
#include "core/alert/condition_book.hpp"

namespace skyquilt::alert {

// Condition::Count only sizes the book's array and is no real condition, so it and any value
// outside the enumerators get "?".
const char* condition_name(Condition c) {
    switch (c) {
        case Condition::Silence:
            return "silence";
        case Condition::Uploads:
            return "uploads";
        case Condition::Source:
            return "source";
        case Condition::Disk:
            return "disk";
        case Condition::Hung:
            return "hung";
        case Condition::Count:
            break;
    }
    return "?";
}

void ConditionBook::set(Condition c, bool on, std::string text) {
    Entry& e = at(c);
    e.on = on;
    e.text = std::move(text);
}

// Setting told_on equal to on means due() finds no difference and tells nothing until set()
// changes the state, while told_at makes the earlier run's notice still count against the gap.
void ConditionBook::restore(Condition c, bool on, std::int64_t told_at_ms) {
    Entry& e = at(c);
    e.on = on;
    e.told_on = on;
    e.told_at = told_at_ms;
}

std::vector<Notice> ConditionBook::due(std::int64_t now_ms, std::int64_t gap_ms) {
    std::vector<Notice> notices;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.on == e.told_on) continue;
        // A condition never told has no told_at and goes at once. If it was told at 1000 with a
        // gap of 3600000 and flips at 5000, it waits until now reaches 3601000; if it flipped back
        // meanwhile, on equals told_on again and nothing is sent.
        if (e.told_at && now_ms - *e.told_at < gap_ms) continue;
        e.told_on = e.on;
        e.told_at = now_ms;
        notices.push_back({static_cast<Condition>(i), e.on, e.text});
    }
    return notices;
}

}  // namespace skyquilt::alert
