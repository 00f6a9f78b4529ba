// Small "key = value" files that people read at a glance and programs read back: the live
// lock's holder and the live status.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyquilt::text {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// One "key = value" line per pair, CR LF ended. Line ends inside a value become blanks, so
// that every pair stays one line; other control characters become text::kControlStandIn.
std::string format_key_values(const KeyValues& pairs);

// The pairs of `bytes`: each line with an "=" gives the trimmed text before it and after it;
// lines without one are skipped, so a damaged file gives what is still readable.
KeyValues parse_key_values(std::string_view bytes);

// The value of the first pair named `key`, or nothing.
std::optional<std::string> value_of(const KeyValues& pairs, std::string_view key);

}  // namespace skyquilt::text
