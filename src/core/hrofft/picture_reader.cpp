// Reading a picture file to its level rows.
#include "core/hrofft/picture_reader.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/hrofft/picture_limits.hpp"
#include "core/hrofft/png_libpng.hpp"

namespace skyquilt::hrofft {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::size_t kReadStep = 256 * 1024;

// Reads the whole file into `buffer`, growing it as needed; returns the bytes read.
std::size_t read_whole(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw PictureError(std::strerror(errno));
    std::size_t used = 0;
    for (;;) {
        if (buffer.size() - used < kReadStep) buffer.resize(used + kReadStep);
        const std::size_t got =
            std::fread(buffer.data() + used, 1, buffer.size() - used, file.get());
        used += got;
        if (used > kMaxPictureFileBytes)
            throw PictureError("the file is larger than " +
                               std::to_string(kMaxPictureFileBytes / (1024 * 1024)) + " MiB");
        if (got == 0) break;
    }
    if (std::ferror(file.get())) throw PictureError(std::strerror(errno));
    return used;
}

}  // namespace

LevelRows PictureReader::decode(std::span<const std::uint8_t> file) {
    LevelRows rows;
    const FastResult fast = fast_.decode(file, rows);
    switch (fast.outcome) {
        case FastOutcome::decoded:
            return rows;
        case FastOutcome::corrupt:
            throw PictureError(fast.message);
        case FastOutcome::not_handled:
            break;
    }
    return decode_with_libpng(file);
}

LevelRows PictureReader::read(const std::filesystem::path& path) {
    const std::size_t size = read_whole(path, bytes_);
    return decode(std::span<const std::uint8_t>(bytes_.data(), size));
}

}  // namespace skyquilt::hrofft
