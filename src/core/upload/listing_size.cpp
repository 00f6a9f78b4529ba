// A file's size from a LIST answer.
#include "core/upload/listing_size.hpp"

#include <string>
#include <vector>

namespace skyquilt::upload {

namespace {

// Collects count minus one fields, each ended by a blank, then everything from the next non-blank
// to the line end as the last one, so a name with blanks stays whole; a line with too few fields
// gives fewer than count, which the callers reject.
std::vector<std::string_view> fields(std::string_view line, std::size_t count) {
    // The first `count` blank-separated fields; the rest of the line is the last one.
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (out.size() + 1 < count) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos) return out;
        const std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) return out;
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    at = line.find_first_not_of(' ', at);
    if (at != std::string_view::npos) out.push_back(line.substr(at));
    return out;
}

// At most 19 digits, so the value stays below 10^19 and fits in 64 bits without overflow; a sign,
// a blank or any other character gives nothing.
std::optional<std::uint64_t> number(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> size_in_listing(std::string_view listing, std::string_view name) {
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string_view::npos) end = listing.size();
        std::string_view line = listing.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // A regular file in the Unix form: 9 fields, the name last; in the DOS form: 4.
        const bool unix_form = line.front() == '-';
        const auto f = fields(line, unix_form ? 9 : 4);
        // Example: "-rw-r--r-- 1 u g 512 Mar 03 12:00 MAR.CSV" gives f[4] "512" and f[8]
        // "MAR.CSV"; the first line naming the file decides, so a non-numeric size there gives
        // nothing rather than a search further on.
        if (unix_form && f.size() == 9 && f[8] == name) return number(f[4]);
        if (!unix_form && f.size() == 4 && f[3] == name) return number(f[2]);
    }
    return std::nullopt;
}

bool ListingLines::feed(std::string_view bytes) {
    if (too_long_) return false;
    read_ += bytes.size();
    // read_ counts every byte fed, so exactly cap bytes still pass; once over, the partial line is
    // freed and every later call returns false at once.
    if (read_ > cap_) {
        too_long_ = true;
        partial_.clear();
        partial_.shrink_to_fit();
        return false;
    }
    for (;;) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partial_.append(bytes);
            return true;
        }
        std::string_view line = bytes.substr(0, end);
        if (!partial_.empty()) {
            partial_.append(line);
            // The line passed on views partial_ or the caller's bytes and is valid only during the
            // call. Example: feed("ab") then feed("c\nd") passes "abc" and keeps "d".
            line = partial_;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line_(line);
        partial_.clear();
        bytes.remove_prefix(end + 1);
    }
}

void ListingLines::finish() {
    if (too_long_ || partial_.empty()) return;
    std::string_view line = partial_;
    if (line.back() == '\r') line.remove_suffix(1);
    line_(line);
    partial_.clear();
}

}  // namespace skyquilt::upload
