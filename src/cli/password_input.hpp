// Reading a password as a person types it (no echo) or as a script pipes it in.
#pragma once

#include <string>

namespace skyquilt::cli {

// From the terminal when standard input is one: asks on standard error with `prompt`, twice,
// without echo, and refuses two different entries. Otherwise the first line of standard input,
// without its line end. Throws std::runtime_error (never naming the password) when nothing
// could be read.
std::string read_password(const std::string& prompt);

}  // namespace skyquilt::cli
