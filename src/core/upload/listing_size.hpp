// A file's size as a folder listing (the answer to LIST) gives it, for servers that do not
// answer SIZE.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace skyquilt::upload {

// The size of the entry named `name` in `listing`: Unix lines ("-rw-r--r-- 1 u g SIZE Mon DD
// hh:mm NAME") or DOS lines ("MM-DD-YY hh:mmAM SIZE NAME"); nothing when no line names it
// with a size.
std::optional<std::uint64_t> size_in_listing(std::string_view listing, std::string_view name);

}  // namespace skyquilt::upload
