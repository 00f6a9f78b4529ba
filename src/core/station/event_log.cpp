// The event log.
#include "core/station/event_log.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/files/append_file.hpp"
#include "core/files/input_file.hpp"
#include "core/files/line_file.hpp"

namespace skyquilt::app {

namespace {

// The page shows a few dozen lines: the end of a file holds them.
constexpr std::uint64_t kTailBytes = 64 * 1024;

bool all_digits(const std::string& text, std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < from + n; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
}

YearMonth month_before(YearMonth m) {
    return m.month == 1 ? YearMonth{m.year - 1, 12} : YearMonth{m.year, m.month - 1};
}

// The last lines of a file, oldest first: its end only, less a first line cut by the cut.
// A log that is missing or no regular file (a named pipe must not hang the status; a link
// would show another file's lines on the page) shows nothing; the live run that appends to
// it says what is wrong, or replaces the link.
std::vector<std::string> tail_lines(const std::filesystem::path& file) {
    std::string bytes;
    std::uint64_t from = 0;
    try {
        text::InputFile in(file, std::numeric_limits<std::uint64_t>::max() - 1, true);
        from = in.size() > kTailBytes ? in.size() - kTailBytes : 0;
        bytes = in.read_at(from, static_cast<std::size_t>(in.size() - from));
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> lines = text::split_lines(bytes);
    if (from > 0 && !lines.empty()) lines.erase(lines.begin());
    return lines;
}

}  // namespace

std::filesystem::path event_log_file(const std::filesystem::path& folder, YearMonth month) {
    return folder / kEventLogFolder /
           ("events-" + month.year_text() + "-" + month.month_text() + ".log");
}

std::optional<YearMonth> month_of_line(const std::string& line) {
    if (!all_digits(line, 0, 4) || line.size() < 7 || line[4] != '-' || !all_digits(line, 5, 2))
        return std::nullopt;
    const YearMonth m{std::stoi(line.substr(0, 4)), std::stoi(line.substr(5, 2))};
    if (m.month < 1 || m.month > 12) return std::nullopt;
    return m;
}

EventLogWriter::EventLogWriter(std::function<std::filesystem::path()> folder,
                               std::function<void(const std::string&)> report)
    : folder_(std::move(folder)), report_(std::move(report)) {}

void EventLogWriter::append(const std::string& line) {
    const auto month = month_of_line(line);
    if (!month) return;
    const std::filesystem::path file = event_log_file(folder_(), *month);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string problem = text::try_append_to_file(file, line + "\r\n");
    if (problem.empty()) {
        failing_ = false;
        return;
    }
    if (failing_) return;
    failing_ = true;
    if (report_) report_("cannot append to the event log " + app::path_text(file) + ": " + problem);
}

std::string event_name(const std::string& line) {
    if (line.size() < 21) return "";
    const auto end = line.find(' ', 20);
    return line.substr(20, end == std::string::npos ? std::string::npos : end - 20);
}

std::optional<FailedStart> unanswered_failed_start(const std::filesystem::path& folder,
                                                   YearMonth newest) {
    // A few days of a running station's events; a failed start is followed by none.
    constexpr std::size_t kLookBack = 2000;
    constexpr std::size_t kReasonAt = std::string_view("YYYY-MM-DD hh:mm:ss start-failed ").size();
    for (const std::string& line : latest_events(folder, newest, kLookBack)) {
        const std::string name = event_name(line);
        if (name == kStartFailedEvent)
            return FailedStart{line.substr(0, 16), line.substr(std::min(line.size(), kReasonAt))};
        if (name == "start" || name == "stop") return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> latest_events(const std::filesystem::path& folder, YearMonth newest,
                                       std::size_t count, int months_back) {
    std::vector<std::string> out;
    YearMonth month = newest;
    for (int i = 0; i <= months_back && out.size() < count; ++i, month = month_before(month)) {
        const std::vector<std::string> lines = tail_lines(event_log_file(folder, month));
        for (auto it = lines.rbegin(); it != lines.rend() && out.size() < count; ++it)
            if (!it->empty()) out.push_back(*it);
    }
    return out;
}

}  // namespace skyquilt::app
