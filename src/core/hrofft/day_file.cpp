// The HROFFT day file: writing slots and summing hours.
#include "core/hrofft/day_file.hpp"

#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/station/observer.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::hrofft {

namespace {

// A stored line is kept only when it holds more than the bare "hh:mm" label.
constexpr std::size_t kShortestKeptLine = 6;

// The text before the next tab, taken out of `rest` with its tab; all of `rest` when there
// is no further tab.
std::string_view take_field(std::string_view& rest) {
    // If there is no tab, substr(0, npos) takes all of rest, and rest becomes empty. For
    // "00:00\t1\t2", the field is "00:00" and rest is "1\t2".
    const std::size_t tab = rest.find('\t');
    const std::string_view field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view{} : rest.substr(tab + 1);
    return field;
}

}  // namespace

std::string day_file_name(std::string_view name_for_files, int month, int day, int year) {
    const std::string mm = two_digits(month);
    return app::safe_file_name(name_for_files) + "_" + data::heading_abbreviation(mm, mm) +
           two_digits(day) + std::to_string(year) + ".dat";
}

std::string slot_label(int hour, int slot) {
    // The minutes are ten per slot: hour 13, slot 2 gives "13:20".
    return two_digits(hour) + ":" + two_digits(slot * 10);
}

std::string slot_line(int hour, int slot, const EchoResults& results) {
    std::string line = slot_label(hour, slot);
    // The order of as_array is the order of the heading's columns.
    for (const std::int32_t value : results.as_array()) {
        line += '\t';
        line += std::to_string(value);
    }
    return line;
}

std::string placeholder_line(int hour, int slot) {
    return slot_label(hour, slot) + "\t?\t?\t?\t?\t?\t?";
}

std::string update_day_file(const std::string* existing, const DaySlots& slots) {
    std::vector<std::string> stored;
    if (existing) {
        // At most the heading and one line per slot are taken; further lines of the old file are
        // dropped.
        stored = text::split_lines(*existing, 1 + kSlotsPerDay);
        if (!stored.empty()) stored.erase(stored.begin());  // the heading is not kept
    }
    std::string out;
    out.reserve(kSlotsPerDay * 40);
    out += kDayFileHeading;
    out += "\r\n";
    for (int hour = 0; hour < 24; ++hour) {
        for (int slot = 0; slot < kSlotsPerHour; ++slot) {
            // k is the slot's position in the day: 13:20 is 6 * 13 + 2 = 80.
            const std::size_t k = static_cast<std::size_t>(hour * kSlotsPerHour + slot);
            if (slots[k]) {
                out += slot_line(hour, slot, *slots[k]);
            } else if (k < stored.size() && stored[k].size() >= kShortestKeptLine) {
                out += stored[k];
            } else {
                out += placeholder_line(hour, slot);
            }
            out += "\r\n";
        }
    }
    return out;
}

DayHours sum_day_file(std::string_view bytes) {
    DayHours hours;
    // The limit counts the heading plus kMaxSlotLinesRead lines, which is more than the 144 slots
    // of a day. Extra lines are still summed when their hour is 0-23.
    const std::vector<std::string> lines = text::split_lines(bytes, kMaxSlotLinesRead + 1);
    const std::size_t end = lines.size();
    for (std::size_t i = 1; i < end; ++i) {  // line 1 is the heading
        std::string_view rest = lines[i];
        const std::string label = text::trim(take_field(rest));
        std::array<std::string, 6> fields;
        // Missing fields come back empty from take_field and so add nothing.
        for (int f = 0; f < 5; ++f) fields[f] = text::trim(take_field(rest));
        // The sixth field is everything left, including any further tabs.
        fields[5] = text::trim(rest);
        // "07:30" gives hour 7; the minutes are not read.
        const int hour = text::lenient_int(std::string_view(label).substr(0, 2));
        if (hour < 0 || hour >= 24) continue;
        if (fields[0] == "?") ++hours.placeholders[hour];
        for (int f = 0; f < 6; ++f) hours.sums[f][hour] += text::lenient_int(fields[f]);
    }
    return hours;
}

}  // namespace skyquilt::hrofft
