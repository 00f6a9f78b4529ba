// Windows-1252 bytes <-> UTF-8, for text that crosses into the window or the terminal.
#pragma once

#include <string>
#include <string_view>

namespace skyquilt::text {

std::string utf8_from_cp1252(std::string_view bytes);
// Characters without a Windows-1252 byte become '?'; invalid UTF-8 bytes become '?'.
std::string cp1252_from_utf8(std::string_view utf8);
// The Unicode code point of one Windows-1252 byte (undefined bytes map to themselves).
char32_t codepoint_from_cp1252(unsigned char byte);

}  // namespace skyquilt::text
