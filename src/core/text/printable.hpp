// Text that came from outside (a server's answer, a file name, a file's contents) made safe
// to print on a terminal, write in a log or store in a line of a file.
#pragma once

#include <string>
#include <string_view>

namespace skyquilt::text {

// The byte that stands for a control character in printable text.
inline constexpr char kControlStandIn = '?';

// Whether the text holds a control character: a byte below 0x20 other than tab, or 0x7F.
bool has_control_characters(std::string_view text);

// The text with each control character (as above) replaced by kControlStandIn, so that no
// escape sequence reaches a terminal and no line end splits a line of a file; tabs and every
// byte from 0x20 up (Windows-1252 and UTF-8 letters) stay.
std::string printable(std::string_view text);

// Text from a network server, whose answers are ASCII: every byte but printable ASCII (0x20 to
// 0x7E) becomes kControlStandIn, so that neither a control character nor the 8-bit escapes of
// terminals (0x9B, or U+009B in UTF-8) reach a terminal, a log or a file.
std::string server_text(std::string_view text);

}  // namespace skyquilt::text
