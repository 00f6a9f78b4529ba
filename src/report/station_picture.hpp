// The pictures the station page serves from img/: only what the program itself would have
// written there. A link in img/ may point anywhere (the settings with their password, the
// system's secrets), so a picture is served only when it is a regular file whose resolved
// path lies inside img/ and whose first bytes are those of its kind.
#pragma once

#include <filesystem>
#include <string>

namespace skyquilt::report {

enum class PictureKind { png, jpeg };

// The bytes of `file` when it may be served as a picture of `kind` from the folder
// `img_folder`; empty otherwise (missing, a link leading out of img/, no regular file, too
// large, or not a PNG or JPEG).
std::string servable_picture(const std::filesystem::path& img_folder,
                             const std::filesystem::path& file, PictureKind kind);

}  // namespace skyquilt::report
