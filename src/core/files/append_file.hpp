// Appending to a file the program keeps adding to (the event log, the picture results):
// through the platform layer's safe open, so that a link in the file's place never leads the
// bytes out of the station and a named pipe never makes the program wait.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace skyquilt::text {

// Appends `bytes` to `path`, creating it when missing; a symbolic link in its place is
// replaced by a new file. Throws std::runtime_error naming the path and the reason when the
// name is not a regular file (a folder, a named pipe, a device) or the write fails.
void append_to_file(const std::filesystem::path& path, std::string_view bytes);

// The same without throwing: empty when done, else the reason ("it is a named pipe, not a
// regular file", the system's words).
std::string try_append_to_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace skyquilt::text
