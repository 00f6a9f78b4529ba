// Text files as lines: read with CR LF, LF or CR line ends, written with CR LF.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace skyquilt::text {

// Files larger than this are refused as not being one of the text files we read.
inline constexpr std::uintmax_t kMaxTextFileBytes = 256u * 1024u * 1024u;

// Splits bytes into lines. CR LF, LF and a lone CR each end a line; a final line without
// a line end still counts; an empty text has no lines.
std::vector<std::string> split_lines(std::string_view bytes);

// Reads a whole file as bytes; throws std::runtime_error with a clear message when the file
// is missing, unreadable, a folder, or larger than kMaxTextFileBytes.
std::string read_file(const std::filesystem::path& path);

// read_file + split_lines.
std::vector<std::string> read_lines(const std::filesystem::path& path);

// Joins lines, each followed by CR LF.
std::string join_crlf(const std::vector<std::string>& lines);

// Reads lines strictly by position: reading past the end yields empty lines.
class LineCursor {
  public:
    explicit LineCursor(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    const std::string& next();
    bool at_end() const { return pos_ >= lines_.size(); }

  private:
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    std::string empty_;
};

}  // namespace skyquilt::text
