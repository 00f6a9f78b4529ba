// Line splitting and whole-file reading.
#include "core/text/line_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace skyquilt::text {

std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Both CR and LF end a line, and a CR directly followed by LF counts as one end, so
        // "a\r\n\nb" gives "a", "", "b".
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last line end is a line too. A trailing line end adds no empty line.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string read_file(const std::filesystem::path& path) {
    std::error_code ec;
    // Checked before opening, so that a folder gets its own message rather than a stream error.
    if (std::filesystem::is_directory(path, ec))
        throw std::runtime_error("Cannot read " + path.string() + ": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open " + path.string() + ": " + std::strerror(errno));
    // A failed size query is not fatal. No reserve is made, and the check inside the loop still
    // caps the size.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxTextFileBytes)
        throw std::runtime_error("Cannot read " + path.string() + ": file too large (" +
                                 std::to_string(size) + " bytes)");
    std::string bytes;
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    // The last read falls short and returns false, but gcount still counts its bytes, so the body
    // runs once more for them.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked for each chunk too, for a file that grows after file_size or whose size was
        // unknown.
        if (bytes.size() > kMaxTextFileBytes)
            throw std::runtime_error("Cannot read " + path.string() + ": file too large");
    }
    if (in.bad()) throw std::runtime_error("Cannot read " + path.string() + ": read error");
    return bytes;
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    return split_lines(read_file(path));
}

std::string join_crlf(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    // Each line needs two more bytes for its CR LF. No lines give an empty string.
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
        // Past the end pos_ keeps growing, so at_end stays true. The returned empty_ lives as long
        // as the cursor.
        ++pos_;
        return empty_;
    }
    return lines_[pos_++];
}

}  // namespace skyquilt::text
