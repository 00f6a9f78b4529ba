// The live record file: bracketed key lines and value lines, read by position.
#include "model/live/live_record.hpp"

#include <vector>

#include "core/text/atomic_file.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/line_file.hpp"

namespace skyquilt::model {

// Values sit at odd positions after their bracketed keys: source at 1, year at 3, month at 5, day
// at 7, picture at 9, ended upload at 11.
std::optional<LiveRecord> read_live_record(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::vector<std::string> lines;
    try {
        lines = text::read_lines(file, 12);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Fewer than 8 lines lacks the day value and gives no record; picture and ended upload may be
    // missing.
    if (lines.size() < 8) return std::nullopt;
    LiveRecord r;
    r.source = lines[1];
    r.year = text::lenient_int(lines[3]);
    r.month = text::lenient_int(lines[5]);
    r.day = text::lenient_int(lines[7]);
    if (lines.size() > 9) r.picture = lines[9];
    if (lines.size() > 11) r.ended_upload = text::lenient_int(lines[11]);
    // Only the source and the month are checked; the year and day pass as read.
    if (r.source.empty() || r.month < 1 || r.month > 12) return std::nullopt;
    return r;
}

void write_live_record(const std::filesystem::path& file, const LiveRecord& r) {
    // Keys and values alternate in the order read_live_record expects by position.
    const std::vector<std::string> lines = {
        "[Live Source]",  r.source,
        "[Year]",         std::to_string(r.year),
        "[Month]",        std::to_string(r.month),
        "[Day]",          std::to_string(r.day),
        "[Picture]",      r.picture,
        "[Ended Upload]", r.ended_upload > 0 ? std::to_string(r.ended_upload) : "",
    };
    text::write_file_atomic(file, text::join_crlf(lines));
}

bool is_month_before(int earlier_year, int earlier_month, int year, int month) {
    // Only the month directly before is true: December 2023 gives 2023*12+12+1 = 24289, January
    // 2024 gives 2024*12+1 = 24289.
    return earlier_year * 12 + earlier_month + 1 == year * 12 + month;
}

}  // namespace skyquilt::model
