// Text as lines: split at CR LF, LF or CR, joined with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skyquilt::text {

inline constexpr std::size_t kAllLines = static_cast<std::size_t>(-1);

// The lines of bytes one after the other, without copying them: CR LF, LF and a lone CR
// each end a line; a final line without a line end still counts; an empty text has none.
class LineSplitter {
  public:
    explicit LineSplitter(std::string_view bytes) : rest_(bytes) {}
    // False at the end; otherwise `line` views the next line inside the bytes.
    bool next(std::string_view& line);

  private:
    std::string_view rest_;
};

// The first `max_lines` lines of bytes, split as LineSplitter does.
std::vector<std::string> split_lines(std::string_view bytes, std::size_t max_lines = kAllLines);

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
