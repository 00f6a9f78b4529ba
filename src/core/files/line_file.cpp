// Line splitting and whole-file reading.
#include "core/files/line_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/files/input_file.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::text {

// The buffer is one byte larger than the size at opening, so for a file that has not grown, the
// first reads fill at most the size and the next read returns 0. A 100-byte file gets 101 bytes of
// room, reads 100, then the zero read ends the loop and the string is cut to 100.
std::string read_file(const std::filesystem::path& path) {
    InputFile file(path, kMaxTextFileBytes);
    // One byte more than the size shows a file that has grown since it was opened.
    std::string bytes(static_cast<std::size_t>(file.size()) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        // The buffer is full only when the file has grown since opening. Doubling keeps the
        // reading going, and InputFile::read throws once the total passes kMaxTextFileBytes, so
        // the growth is bounded.
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t n = file.read(bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        used += n;
    }
    bytes.resize(used);
    return bytes;
}

namespace {

std::runtime_error line_too_long(const std::filesystem::path& path, std::size_t max_line) {
    return std::runtime_error("Cannot read " + app::path_text(path) + ": a line is longer than " +
                              std::to_string(max_line) +
                              " bytes, which no line of this file should be");
}

}  // namespace

void for_each_line(const std::filesystem::path& path,
                   const std::function<bool(std::string_view line)>& line, std::size_t max_line) {
    InputFile file(path, kMaxTextFileBytes);
    constexpr std::size_t kBlock = 64 * 1024;
    std::string block(kBlock, '\0');
    std::string partial;          // a line begun in an earlier block
    bool skip_line_feed = false;  // the last block ended on the CR of a CR LF
    for (;;) {
        const std::size_t n = file.read(block.data(), kBlock);
        if (n == 0) break;
        std::string_view rest(block.data(), n);
        // The CR that ended the previous block was half of a CR LF, so this LF ends no second
        // line.
        if (skip_line_feed && rest.front() == '\n') rest.remove_prefix(1);
        skip_line_feed = false;
        for (;;) {
            const std::size_t end = rest.find_first_of("\r\n");
            if (end == std::string_view::npos) {
                // The limit is tested as a subtraction: partial never exceeds max_line, since
                // every append is checked first. This stays correct with kAnyLineLength, where
                // adding the two sizes could overflow.
                if (rest.size() > max_line - partial.size()) throw line_too_long(path, max_line);
                partial.append(rest);
                break;
            }
            if (end > max_line - partial.size()) throw line_too_long(path, max_line);
            bool go_on;
            if (partial.empty()) {
                // With nothing carried over, the line is a view straight into the block, and no
                // copy is made.
                go_on = line(rest.substr(0, end));
            } else {
                partial.append(rest.substr(0, end));
                go_on = line(partial);
                partial.clear();
            }
            if (!go_on) return;
            // A CR, an LF or a CR LF each end one line. For "a\r\nb", the CR at 1 is removed with
            // the "a", then the leading LF is dropped, leaving "b".
            const bool cr = rest[end] == '\r';
            rest.remove_prefix(end + 1);
            if (cr && rest.empty()) skip_line_feed = true;
            if (cr && !rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
        }
    }
    // A last line with no line ending is still passed; its return value no longer matters. Text
    // that ends in a line ending adds no empty line.
    if (!partial.empty()) line(partial);
}

void for_each_line_pair(
    const std::filesystem::path& path,
    const std::function<bool(const std::string& line, const std::string& next)>& pair,
    std::size_t max_line) {
    std::string first;
    bool have_first = false;
    std::string second;
    for_each_line(
        path,
        [&](std::string_view line) {
            // The first line of a pair is held until the next line arrives.
            if (!have_first) {
                first.assign(line);
                have_first = true;
                return true;
            }
            second.assign(line);
            // When the pair is used, both lines are spent. Otherwise the swap makes the second
            // line the first of the next pair, and the old first is overwritten by the next
            // assign.
            if (pair(first, second))
                have_first = false;
            else
                first.swap(second);
            // Reading never stops early, and an unpaired last line is dropped.
            return true;
        },
        max_line);
}

std::vector<std::string> read_lines(const std::filesystem::path& path, std::size_t max_lines,
                                    std::size_t max_line) {
    std::vector<std::string> lines;
    // The file is not opened at all, so a missing file does not throw here.
    if (max_lines == 0) return lines;
    for_each_line(
        path,
        [&](std::string_view line) {
            lines.emplace_back(line);
            // Returning false once the count reaches max_lines stops for_each_line from reading
            // further.
            return lines.size() < max_lines;
        },
        max_line);
    return lines;
}

}  // namespace skyquilt::text
