// The six level files of a month and the monthly count file built with them.
#include "core/hrofft/level_files.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "core/data/monthly_file.hpp"
#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/hrofft/written_files.hpp"
#include "core/platform/file_lock.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::hrofft {

namespace {

constexpr char kDegreeSign = '\xB0';
constexpr std::string_view kHoursHeading =
    "| 00h| 01h| 02h| 03h| 04h| 05h| 06h| 07h| 08h| 09h| 10h| 11h| 12h| 13h| 14h| 15h| 16h| "
    "17h| 18h| 19h| 20h| 21h| 22h| 23h|";

std::string day_line(const std::optional<DayHours>& day, int sum, int day_number) {
    std::string line = " " + two_digits(day_number) + "|";
    for (int hour = 0; hour < 24; ++hour) {
        const bool no_data = !day || day->placeholders[hour] == kSlotsPerHour;
        line += no_data ? "??? " : level_cell(day->sums[sum][hour]);
        line += '|';
    }
    return line;
}

std::optional<DayHours> read_day(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (ec)
            throw std::runtime_error("Cannot read " + app::path_text(file) + ": " + ec.message());
        return std::nullopt;
    }
    return sum_day_file(text::read_file(file));
}

// The monthly count file as the month's writer lays it out (its own cell alignment), from
// the level writer's table of the 10 dB counts.
std::string count_file_layout(std::string_view level_layout, int month,
                              const app::Observer& observer) {
    data::MonthMatrix matrix;
    matrix.clear();
    data::parse_monthly_file(level_layout, matrix);
    const std::string mm = two_digits(month);
    return data::format_monthly_file(matrix, data::heading_abbreviation(mm, mm), observer);
}

}  // namespace

std::string level_cell(std::int64_t value) {
    // Sums beyond the counts' 32-bit range are shown at its end.
    value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    const std::string digits = std::to_string(value);
    if (value >= 0 && value <= 9) return "  " + digits + " ";
    if (digits.size() >= 4) return digits;
    return std::string(4 - digits.size(), ' ') + digits;
}

std::vector<std::string> level_station_block(const app::Observer& o,
                                             std::string_view method_suffix) {
    return {
        "[Observer]" + o.name_for_files,
        "[Country]" + o.country,
        "[City]" + o.city,
        "[Longitude]" + o.lon_deg + kDegreeSign + o.lon_min + o.lon_sec,
        "[Latitude]" + o.lat_deg + kDegreeSign + o.lat_min + o.lat_sec,
        "[Frequencies]" + o.frequency,
        "[Antenna]" + o.antenna,
        "[Azimut Antenna]" + o.azimuth,
        "[Elevation Antenna]" + o.elevation,
        "[Pre-Amplifier]" + o.preamp,
        "[Receiver]" + o.receiver,
        "[Observing Method]" + o.method + std::string(method_suffix),
        "[Remarks]" + o.remarks,
    };
}

std::vector<std::string> level_table(const MonthDays& days, int sum, int month) {
    const std::string mm = two_digits(month);
    std::vector<std::string> lines;
    lines.reserve(32);
    lines.push_back(data::heading_abbreviation(mm, mm) + std::string(kHoursHeading));
    for (int day = 1; day <= 31; ++day) lines.push_back(day_line(days[day - 1], sum, day));
    return lines;
}

LevelFilesWritten write_level_files(const LevelFilesRequest& request, app::Observer& observer,
                                    const std::function<void()>& tracer) {
    const std::string name = app::safe_file_name(observer.name_for_files);
    // The day files are read and the seven files renamed into place in one hold of both
    // folders' locks (the data folder first), so that no other run changes a day file in
    // between or writes older level files after these.
    const text::FolderLock data_lock(request.data_folder);
    MonthDays days;
    for (int day = 1; day <= 31; ++day)
        days[day - 1] =
            read_day(request.data_folder / day_file_name(name, request.month, day, request.year));
    WrittenFiles written;
    return write_level_files(request, observer, days, tracer, &written);
}

LevelFilesWritten write_level_files(const LevelFilesRequest& request, app::Observer& observer,
                                    const MonthDays& days, const std::function<void()>& tracer,
                                    WrittenFiles* files) {
    const std::string name = app::safe_file_name(observer.name_for_files);
    const text::FolderLock vesk_lock(request.vesk_folder);
    const std::string month_year = two_digits(request.month) + std::to_string(request.year);
    LevelFilesWritten written;
    std::array<std::string, 6> level_bytes;
    for (int sum = 0; sum < 6; ++sum) {
        std::vector<std::string> lines = level_table(days, sum, request.month);
        for (std::string& line : level_station_block(observer, kLevelFiles[sum].method_suffix))
            lines.push_back(std::move(line));
        level_bytes[sum] = text::join_crlf(lines);
        written.level_files[sum] =
            request.vesk_folder / (name + "_" + month_year + std::string(kLevelFiles[sum].ending));
    }
    // The monthly count file: the 10 dB count table with the network's station block.
    std::vector<std::string> monthly = level_table(days, 0, request.month);
    for (std::string& line : data::station_block(observer)) monthly.push_back(std::move(line));
    // The observer keeps its degrees as the monthly file shows them, as the writer's caller
    // does after a save.
    data::normalise_degrees(observer);
    written.monthly_file =
        request.vesk_folder /
        data::monthly_file_name(name, two_digits(request.month), std::to_string(request.year));

    std::string monthly_bytes = text::join_crlf(monthly);
    if (request.live) monthly_bytes = count_file_layout(monthly_bytes, request.month, observer);

    WrittenFiles local;
    WrittenFiles& out = files ? *files : local;
    const text::Flush level_flush = request.live ? text::Flush::Lazy : text::Flush::ToDisk;
    for (int sum = 0; sum < 6; ++sum)
        out.write(written.level_files[sum], level_bytes[sum], level_flush);
    written.monthly_written = out.write(written.monthly_file, monthly_bytes);
    if (tracer) tracer();
    return written;
}

}  // namespace skyquilt::hrofft
