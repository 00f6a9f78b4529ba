// Splitting text into lines and joining them.
#include "core/text/lines.hpp"

namespace skyquilt::text {

bool LineSplitter::next(std::string_view& line) {
    // A text ending in a line end leaves rest_ empty, so no empty last line is produced.
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = rest_;
        rest_ = {};
        return true;
    }
    line = rest_.substr(0, end);
    // A lone CR at the very end, or one followed by anything but LF, consumes one byte.
    const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
    rest_.remove_prefix(end + (crlf ? 2 : 1));
    return true;
}

std::vector<std::string> split_lines(std::string_view bytes, std::size_t max_lines) {
    std::vector<std::string> lines;
    LineSplitter splitter(bytes);
    // The count is tested before next, so splitting stops once max_lines are taken. kAllLines
    // takes all of them.
    for (std::string_view line; lines.size() < max_lines && splitter.next(line);)
        lines.emplace_back(line);
    return lines;
}

std::string join_crlf(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

const std::string& LineCursor::next() {
    if (pos_ >= lines_.size()) {
        // Past the end pos_ still grows and a reference to the cursor's own empty_ is returned,
        // valid while the cursor lives.
        ++pos_;
        return empty_;
    }
    return lines_[pos_++];
}

}  // namespace skyquilt::text
