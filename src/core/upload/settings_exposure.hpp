// Whether the upload server's settings file, which holds its password, can be read or changed
// by other users of the computer (a hand-written file, or one copied with the usual rights).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace skyquilt::upload {

// A warning naming the file, its rights, what secret it holds and the command that mends
// them; nothing when the file is missing or only its owner can read and write it.
std::optional<std::string> exposed_settings_warning(
    const std::filesystem::path& file, const std::string& secret = "the upload server's password");

}  // namespace skyquilt::upload
