// What the keeper was told of each condition of the station, so that a condition is mailed
// once when it starts and once when it clears, never at every tick, and no condition more
// often than once in the chosen hours whatever happens: a condition that comes and goes
// within that time is told as it stands when the time is up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skyquilt::alert {

enum class Condition : std::size_t {
    Silence,  // no meteors and no data for the silence warning's hours
    Uploads,  // uploads aborted at N slots in a row
    Source,   // the source shrank (hours already counted no longer given) or vanished
    Disk,     // the station folder's disk nearly full, or the folder not writable
    // A live run that stopped refreshing (hung), as a process watching from outside (`serve`)
    // notices it: the run itself cannot say so.
    Hung,
    Count
};

// A short name for the event log: "silence", "uploads", "source", "disk", "hung".
const char* condition_name(Condition c);

struct Notice {
    Condition condition = Condition::Silence;
    bool on = false;
    std::string text;  // what the condition is (on) or how it ended (off)
};

class ConditionBook {
  public:
    // The condition as it stands now, with the text a mail would say of it.
    void set(Condition c, bool on, std::string text);
    bool on(Condition c) const { return at(c).on; }

    // The notices due at `now_ms`: each condition whose state differs from what the keeper
    // was last told, and last told at least `gap_ms` before (or never); they count as told.
    std::vector<Notice> due(std::int64_t now_ms, std::int64_t gap_ms);

    // What an earlier run told of `c` (its event log keeps it): told `on` at `told_at_ms`. The
    // condition counts as standing so until it is set otherwise, so that a restart neither
    // tells it again nor tells it cleared before it is looked at.
    void restore(Condition c, bool on, std::int64_t told_at_ms);

  private:
    struct Entry {
        bool on = false;
        std::string text;
        bool told_on = false;
        std::optional<std::int64_t> told_at;
    };
    Entry& at(Condition c) { return entries_[static_cast<std::size_t>(c)]; }
    const Entry& at(Condition c) const { return entries_[static_cast<std::size_t>(c)]; }

    std::array<Entry, static_cast<std::size_t>(Condition::Count)> entries_{};
};

}  // namespace skyquilt::alert
