// Trimming and case helpers for the byte strings of the program's files.
#pragma once

#include <string>
#include <string_view>

namespace skyquilt::text {

// Removes blanks and control characters (bytes up to 0x20) from both ends.
std::string trim(std::string_view text);
// ASCII upper case; other bytes are left as they are.
std::string upper(std::string_view text);
// Trimmed, upper-cased: how setting values are compared.
std::string normalised(std::string_view text);

}  // namespace skyquilt::text
