// Text files read as lines (the lines themselves: core/text/lines.hpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/lines.hpp"

namespace skyquilt::text {

// Files larger than this are refused as not being one of the text files we read.
inline constexpr std::uintmax_t kMaxTextFileBytes = 256u * 1024u * 1024u;

// Lines of any length (a count file's lines are as long as the file makes them).
inline constexpr std::size_t kAnyLineLength = static_cast<std::size_t>(-1);
// The settings files hold short values, one a line: a longer line is no settings line, and
// refusing it keeps a hostile file from costing memory and time.
inline constexpr std::size_t kMaxSettingsLineBytes = 64 * 1024;

// Reads a whole file as bytes; throws std::runtime_error with a clear message when the file
// is missing, unreadable, not a regular file, or larger than kMaxTextFileBytes (checked
// before reading, and no more than that is ever read).
std::string read_file(const std::filesystem::path& path);

// Passes each line of the file to `line`, which returns false to stop; memory is that of the
// longest line, so a file of many short lines costs no more than its longest line. Throws as
// read_file, and (naming the file) when a line is longer than `max_line` bytes.
void for_each_line(const std::filesystem::path& path,
                   const std::function<bool(std::string_view line)>& line,
                   std::size_t max_line = kAnyLineLength);

// Passes each line with the line after it to `pair` (for the files of bracketed key lines,
// each followed by its value line), holding no more than those two lines: a file of millions
// of empty lines costs nothing. When `pair` returns true it has used the second line as a
// value, and the next pair starts after it; otherwise the second line comes again as the
// first of the next pair. The last line has no pair. Throws as read_file.
void for_each_line_pair(
    const std::filesystem::path& path,
    const std::function<bool(const std::string& line, const std::string& next)>& pair,
    std::size_t max_line = kAnyLineLength);

// The first `max_lines` lines of the file; reading stops there.
std::vector<std::string> read_lines(const std::filesystem::path& path,
                                    std::size_t max_lines = kAllLines,
                                    std::size_t max_line = kAnyLineLength);

}  // namespace skyquilt::text
