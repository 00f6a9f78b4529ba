// A file's size as a folder listing (the answer to LIST) gives it, for servers that do not
// answer SIZE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace skyquilt::upload {

// The size of the entry named `name` in `listing`: Unix lines ("-rw-r--r-- 1 u g SIZE Mon DD
// hh:mm NAME") or DOS lines ("MM-DD-YY hh:mmAM SIZE NAME"); nothing when no line names it
// with a size.
std::optional<std::uint64_t> size_in_listing(std::string_view listing, std::string_view name);

// A folder listing is a few kilobytes; a server may send one without end. Past this many
// bytes it is no longer read.
inline constexpr std::size_t kMaxListingBytes = 4u * 1024u * 1024u;

// A listing read as it arrives: each line is passed on as soon as it is whole (without its
// line end), so that nothing but the line being read is kept, and reading stops past `cap`.
class ListingLines {
  public:
    explicit ListingLines(std::function<void(std::string_view line)> line,
                          std::size_t cap = kMaxListingBytes)
        : line_(std::move(line)), cap_(cap) {}
    // False once the listing has passed the cap: the transfer is to stop.
    bool feed(std::string_view bytes);
    // Passes on a last line without a line end.
    void finish();
    bool too_long() const { return too_long_; }

  private:
    std::function<void(std::string_view)> line_;
    std::size_t cap_;
    std::size_t read_ = 0;
    std::string partial_;
    bool too_long_ = false;
};

}  // namespace skyquilt::upload
