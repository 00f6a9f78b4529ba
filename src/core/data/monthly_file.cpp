// Reading and writing the monthly count file.
#include "core/data/monthly_file.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/file_lock.hpp"
#include "core/platform/os_file.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "core/text/zero_padded.hpp"

namespace skyquilt::data {

namespace {

// Indexed by month_number minus one, so only 1-12 reach it.
constexpr std::array<const char*, 12> kMonthAbbreviations = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// One byte, the Latin-1 degree sign, written between the degrees and the minutes of the station
// lines.
constexpr char kDegreeSign = '\xB0';
constexpr const char* kSoftwareName = "Skyquilt VESK Lab v 3.1";

// Takes the text before the next "|" out of `rest` and drops that "|". Without a further
// "|" there is no field: the result is empty and `rest` stays as it is, so a line cut
// short (or a last cell without its closing "|") gives no data rather than a guessed value.
std::string_view take_field(std::string_view& rest) {
    // For example, rest " 05|  3|" gives " 05" and leaves "  3|"; a last "  3" with no bar gives
    // an empty field and rest stays "  3".
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) return {};
    const auto field = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
    return field;
}

std::int32_t cell_value(std::string_view cell) {
    const std::string trimmed = text::trim(cell);
    // Only a cell that is empty before trimming means no data; a cell of blanks is not empty and
    // goes on to lenient_int.
    if (cell.empty() || trimmed == "???") return kNoData;
    return text::lenient_int(trimmed);
}

void parse_day_line(std::string_view line, MonthMatrix& matrix) {
    // The first field is the day number; take_field has already moved `line` on to the hour cells.
    const int day = text::lenient_int(text::trim(take_field(line)));
    // A day outside 1-31 (also a missing or empty line) has no row: nothing is stored.
    if (day < 1 || day > kDays) return;
    // Once the line runs out of bars, each further take_field is empty, so the remaining hours
    // become kNoData.
    for (int hour = 0; hour < kHours; ++hour) matrix.at(day, hour) = cell_value(take_field(line));
}

// 1-12 when the text names a month by the program's integer rule, 0 otherwise.
int month_number(std::string_view month_text) {
    const int month = text::lenient_int(text::trim(month_text));
    return month >= 1 && month <= 12 ? month : 0;
}

// The stored degree text as three digits with leading zeros ("2" -> "002"); a negative
// value keeps its sign in front of the digits, longer values keep all their digits.
std::string three_digit_degrees(std::string_view degree_text) {
    return app::zero_padded(text::lenient_int(text::trim(degree_text)), 3);
}

// Builds, for example, "mar| 00h| 01h| ... | 23h|", closed by a final bar.
std::string heading_line(std::string_view abbreviation) {
    std::string line(abbreviation);
    for (int hour = 0; hour < kHours; ++hour) {
        line += "| ";
        if (hour < 10) line += '0';
        line += std::to_string(hour);
        line += 'h';
    }
    line += '|';
    return line;
}

std::string day_line(const MonthMatrix& matrix, int day) {
    // A leading blank and two digits, as in " 07|", so that the day column is as wide as the
    // three-letter heading.
    std::string line = " ";
    if (day < 10) line += '0';
    line += std::to_string(day);
    line += '|';
    for (int hour = 0; hour < kHours; ++hour) {
        line += format_cell(matrix.at(day, hour));
        line += '|';
    }
    return line;
}

// The heading and the 31 day lines; the station block that follows is not read.
constexpr std::size_t kLinesRead = 1 + kDays;

void parse_monthly_lines(std::vector<std::string> lines, MonthMatrix& matrix) {
    text::LineCursor cursor(std::move(lines));
    cursor.next();  // the heading is not interpreted
    // Exactly 31 lines follow the heading; each is stored under the day it carries, whatever its
    // place in the file.
    for (int i = 0; i < kDays; ++i) parse_day_line(cursor.next(), matrix);
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    // A bare file name has no parent, so the lock is then taken on the current folder.
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

void parse_monthly_file(std::string_view bytes, MonthMatrix& matrix) {
    parse_monthly_lines(text::split_lines(bytes, kLinesRead), matrix);
}

void read_monthly_file(const std::filesystem::path& file, MonthMatrix& matrix) {
    parse_monthly_lines(text::read_lines(file, kLinesRead), matrix);
}

std::int32_t cherchmax(const MonthMatrix& matrix) {
    // Starting at 0 leaves the -1 cells out; a month of only -1 and 0 gives 1.
    std::int32_t m = 0;
    for (const auto& row : matrix.cells) {
        for (const std::int32_t value : row) m = std::max(m, value);
    }
    return m <= 0 ? 1 : m;
}

std::string heading_abbreviation(std::string_view month_text, std::string_view current_month_text) {
    // A month_text of "03" gives "mar"; "Month" falls back to the current month text, and when
    // that names no month either, "Month" itself heads the line.
    if (const int month = month_number(month_text)) return kMonthAbbreviations[month - 1];
    if (const int month = month_number(current_month_text)) return kMonthAbbreviations[month - 1];
    return std::string(month_text);
}

std::string format_cell(std::int32_t value) {
    // Cells are four characters wide up to 999: 7 gives " 7  ", 42 gives " 42 ", 123 gives "123 ";
    // 1234 and longer keep their digits with no blank.
    if (value < 0) return "??? ";
    const std::string digits = std::to_string(value);
    switch (digits.size()) {
        case 1:
            return " " + digits + "  ";
        case 2:
            return " " + digits + " ";
        case 3:
            return digits + " ";
        default:
            return digits;
    }
}

void normalise_degrees(app::Observer& observer) {
    // Rewritten through the same three_digit_degrees the station block uses, so a second call
    // changes nothing: "002" reads as 2 and stays "002".
    observer.lon_deg = three_digit_degrees(observer.lon_deg);
    observer.lat_deg = three_digit_degrees(observer.lat_deg);
}

std::vector<std::string> station_block(const app::Observer& observer) {
    // Only a "-" (blanks aside) means east or south; any other sign text, an empty one included,
    // writes W or N.
    const bool east = text::trim(observer.lon_sign) == "-";
    const bool south = text::trim(observer.lat_sign) == "-";
    return {
        "[Observer]" + observer.first_name + " " + observer.name_for_files,
        "[Country]" + observer.country,
        "[City]" + observer.city,
        "[Longitude]" + three_digit_degrees(observer.lon_deg) + kDegreeSign + observer.lon_min +
            observer.lon_sec + (east ? " E" : " W"),
        "[Latitude ]" + three_digit_degrees(observer.lat_deg) + kDegreeSign + observer.lat_min +
            observer.lat_sec + (south ? " S" : " N"),
        "[Longitude GMAP]" + observer.lon_gmap,
        "[Latitude GMAP]" + observer.lat_gmap,
        "[Frequencies]" + observer.frequency,
        "[Antenna]" + observer.antenna,
        "[Azimut Antenna]" + observer.azimuth,
        "[Elevation Antenna]" + observer.elevation,
        "[Pre-Amplifier]" + observer.preamp,
        "[Receiver]" + observer.receiver,
        "[Observing Method]" + observer.method,
        "[Remarks]" + observer.remarks,
        std::string("[Soft FTP]") + kSoftwareName,
        "[E]" + observer.email_scrambled,
    };
}

std::string format_monthly_file(const MonthMatrix& matrix, std::string_view abbreviation,
                                const app::Observer& observer) {
    std::vector<std::string> lines;
    lines.reserve(1 + kDays + 17);
    lines.push_back(heading_line(abbreviation));
    for (int day = 1; day <= kDays; ++day) lines.push_back(day_line(matrix, day));
    for (auto& line : station_block(observer)) lines.push_back(std::move(line));
    return text::join_crlf(lines);
}

void write_monthly_file(const std::filesystem::path& file, const MonthMatrix& matrix,
                        std::string_view abbreviation, const app::Observer& observer) {
    const std::string bytes = format_monthly_file(matrix, abbreviation, observer);
    // The lock is kept in an optional so that a failure to take it is rethrown naming the file; it
    // is held until write_file_atomic returns.
    std::optional<text::FolderLock> lock;
    try {
        lock.emplace(folder_of(file));
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot write " + app::path_text(file) + ": " + e.what());
    }
    text::write_file_atomic(file, bytes);
}

void update_monthly_file(const std::filesystem::path& file, MonthMatrix& matrix,
                         std::string_view abbreviation, const app::Observer& observer,
                         const std::function<void(MonthMatrix&)>& change) {
    // One lock covers the read, the change and the write, so no other writer can replace the file
    // between this read and this write.
    const text::FolderLock lock(folder_of(file));
    MonthMatrix updated;
    // Cleared to -1, so the days the file lacks, or all days when there is no file, stay without
    // data.
    updated.clear();
    std::error_code ec;
    // An error while checking counts as no file; a read that throws ends here, with nothing
    // written and `matrix` untouched.
    if (std::filesystem::exists(file, ec)) read_monthly_file(file, updated);
    // An empty `change` writes the file back as it was read.
    if (change) change(updated);
    write_monthly_file(file, updated, abbreviation, observer);
    // The caller's matrix takes the new values only after the write has succeeded.
    matrix = updated;
}

}  // namespace skyquilt::data
