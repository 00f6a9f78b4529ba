// Trimming and case helpers.
#include "core/text/trim.hpp"

namespace skyquilt::text {

namespace {
// Tab, line ends and every other byte up to the space count as blank; DEL and bytes from 0x80 up
// are kept.
bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

std::string trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_blank_or_control(text[first])) ++first;
    while (last > first && is_blank_or_control(text[last - 1])) --last;
    // On all-blank input first meets last, giving an empty string.
    return std::string(text.substr(first, last - first));
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only a to z change, so multi-byte UTF-8 letters pass through untouched.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string normalised(std::string_view text) { return upper(trim(text)); }

}  // namespace skyquilt::text
