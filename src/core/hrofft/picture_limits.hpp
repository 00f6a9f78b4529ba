// Limits that keep a broken or hostile picture from exhausting memory.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace skyquilt::hrofft {

// HROFFT's pictures are 630 x 400; these limits leave ample room for other sizes.
inline constexpr std::uint32_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = 16u * 1024u * 1024u;
inline constexpr std::uint64_t kMaxPictureFileBytes = 64u * 1024u * 1024u;

// A picture that cannot be read: not a PNG, truncated, corrupt or too large.
class PictureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why a picture of these dimensions is refused, or nothing when it is accepted.
std::optional<std::string> dimension_problem(std::uint32_t width, std::uint32_t height);

// Deflate expands at most 1032 to 1, so a file of `file_size` bytes cannot hold the pixels
// of a larger picture; refusing it up front saves allocating its rows. `bits_per_pixel` is
// that of the stored pixels.
std::optional<std::string> size_problem(std::uint32_t width, std::uint32_t height,
                                        unsigned bits_per_pixel, std::uint64_t file_size);

}  // namespace skyquilt::hrofft
