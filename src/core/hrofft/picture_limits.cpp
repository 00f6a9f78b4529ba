// Limits that keep a broken or hostile picture from exhausting memory.
#include "core/hrofft/picture_limits.hpp"

namespace skyquilt::hrofft {

namespace {

constexpr std::uint64_t kMaxDeflateRatio = 1032;

}  // namespace

std::optional<std::string> dimension_problem(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return "the picture has no pixels";
    const std::uint64_t pixels = std::uint64_t{width} * height;
    if (width > kMaxPictureSide || height > kMaxPictureSide || pixels > kMaxPicturePixels)
        return "the picture's dimensions " + std::to_string(width) + " x " +
               std::to_string(height) + " exceed the limit of " + std::to_string(kMaxPictureSide) +
               " pixels a side and " + std::to_string(kMaxPicturePixels) + " pixels";
    return std::nullopt;
}

std::optional<std::string> size_problem(std::uint32_t width, std::uint32_t height,
                                        unsigned bits_per_pixel, std::uint64_t file_size) {
    // Every pixel is stored once, also in an interlaced picture: a lower bound of the data.
    const std::uint64_t pixel_bytes = std::uint64_t{width} * height * bits_per_pixel / 8;
    if (pixel_bytes > kMaxDeflateRatio * (file_size + 1))
        return "the file is truncated: " + std::to_string(file_size) +
               " bytes cannot hold a picture of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels";
    return std::nullopt;
}

}  // namespace skyquilt::hrofft
