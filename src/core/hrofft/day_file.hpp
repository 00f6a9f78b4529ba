// The HROFFT day file: the six results of each ten-minute picture of one day.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hrofft/echo_analysis.hpp"

namespace skyquilt::hrofft {

inline constexpr std::string_view kDayFileHeading =
    "H UT\t10dB c\t20dB c\t30dB c\t10dB L\t20dB L\t30dB L";
inline constexpr int kSlotsPerHour = 6;  // minutes 00, 10, ..., 50
inline constexpr int kSlotsPerDay = 24 * kSlotsPerHour;
inline constexpr int kSlotsPerMonth = 31 * kSlotsPerDay;  // days 1-31, also in short months

// name_for_files + "_" + month abbreviation + DD + YYYY + ".dat", e.g. "Name_may042021.dat".
std::string day_file_name(std::string_view name_for_files, int month, int day, int year);

// "hh:mm" of slot 0-5 of an hour.
std::string slot_label(int hour, int slot);
// The label, then tab and each of the six results.
std::string slot_line(int hour, int slot, const EchoResults& results);
// The label followed six times by tab and "?".
std::string placeholder_line(int hour, int slot);

// Results a run has for the slots of one day, at 6 * hour + slot.
using DaySlots = std::array<std::optional<EchoResults>, kSlotsPerDay>;

// The day file rewritten with `slots` replaced. Lines after the heading of the existing file
// (null when there is none) are kept by position, not by label, when they hold more than
// five characters; other positions get the placeholder. Replacing several slots at once
// gives the bytes that replacing them one after the other gives.
std::string update_day_file(const std::string* existing, const DaySlots& slots);

// What the level-file writer takes from one day file, per hour 0-23.
struct DayHours {
    std::array<int, 24> placeholders{};  // slots whose count10 field is "?"
    // count10, count20, count30, length10, length20, length30 summed over the hour
    std::array<std::array<std::int64_t, 24>, 6> sums{};
    bool operator==(const DayHours&) const = default;
};

// The writer reads at most this many slot lines of a day file; further lines are ignored.
inline constexpr int kMaxSlotLinesRead = 151;

// Splits each slot line at tabs: label, five fields, and the rest of the line as the sixth.
// The hour is the number in the label's first two characters; lines whose hour is not
// 0-23 are ignored. Fields that are not numbers add 0.
DayHours sum_day_file(std::string_view bytes);

}  // namespace skyquilt::hrofft
