// "key = value" lines.
#include "core/text/key_values.hpp"

#include "core/text/lines.hpp"
#include "core/text/printable.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::text {

std::string format_key_values(const KeyValues& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        // The value is copied, so the caller's pairs stay unchanged. A CR LF inside it becomes two
        // blanks.
        std::string one_line = value;
        for (char& c : one_line)
            if (c == '\r' || c == '\n') c = ' ';
        // Values may quote a server or a file: no escape codes reach a reader's terminal.
        out += printable(key) + " = " + printable(one_line) + "\r\n";
    }
    return out;
}

KeyValues parse_key_values(std::string_view bytes) {
    KeyValues pairs;
    LineSplitter lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        // The first '=' splits the line, so a value may hold '=': "a = b=c" gives key "a" and
        // value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = trim(line.substr(0, eq));
        // An empty value is kept but an empty key is not. Duplicate keys are all kept, in file
        // order.
        if (key.empty()) continue;
        pairs.emplace_back(std::move(key), trim(line.substr(eq + 1)));
    }
    return pairs;
}

std::optional<std::string> value_of(const KeyValues& pairs, std::string_view key) {
    // A linear search that returns at the first match, so among duplicates the earliest line wins.
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return std::nullopt;
}

}  // namespace skyquilt::text
