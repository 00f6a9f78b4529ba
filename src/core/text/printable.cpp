// Replacing control characters in text from outside.
#include "core/text/printable.hpp"

#include <algorithm>

namespace skyquilt::text {

namespace {

// Tab is not a control character here, so printable() keeps it; DEL (0x7F) is one.
bool is_control(char c) {
    // Read as unsigned, bytes from 0x80 up count as 128-255 rather than as negative values below
    // 0x20.
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7F;
}

}  // namespace

bool has_control_characters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_control);
}

std::string printable(std::string_view text) {
    std::string out(text);
    std::replace_if(out.begin(), out.end(), is_control, kControlStandIn);
    return out;
}

std::string server_text(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(),
        [](char c) {
            // Stricter than is_control: tab and each byte above 0x7E also become '?', one per byte
            // of a UTF-8 letter.
            return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
        },
        kControlStandIn);
    return out;
}

}  // namespace skyquilt::text
