// Times as text.
#include "core/time/time_text.hpp"

#include <cstdio>

namespace skyquilt::app {

std::string event_stamp(const DateTime& t) {
    char text[32];
    // The modulo cuts each field to its digits, e.g. year 12345 prints as 2345, keeping the text
    // within the 32-byte buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100,
                  t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
    return text;
}

// The first 16 characters: the stamp without ":ss".
std::string minute_stamp(const DateTime& t) { return event_stamp(t).substr(0, 16); }

std::optional<DateTime> parse_minute(std::string_view text) {
    // Exactly the sixteen characters: sscanf alone would take "2026-1-5T3:4" or a sign.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Each 'd' place takes one digit, and every other place must match exactly, e.g. '-' and
        // 'T'.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        // The shape check has already made each of these a digit; number(0, 4) on
        // "2026-01-05T03:04" gives 2026.
        for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    const int month = number(5, 2), day = number(8, 2), hour = number(11, 2),
              minute = number(14, 2);
    // Digits alone rule out negatives, so hour and minute need only upper bounds.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
        return std::nullopt;
    DateTime t;
    t.year = static_cast<std::uint16_t>(number(0, 4));
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    return t;
}

}  // namespace skyquilt::app
