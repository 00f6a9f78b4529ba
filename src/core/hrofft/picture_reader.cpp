// Reading a picture file to its level rows.
#include "core/hrofft/picture_reader.hpp"

#include <string>

#include "core/files/input_file.hpp"
#include "core/hrofft/picture_limits.hpp"
#include "core/hrofft/png_libpng.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::hrofft {

namespace {

// The reason alone: the callers name the picture themselves.
std::string reason_of(const std::string& message, const std::filesystem::path& path) {
    const std::string prefix = "Cannot read " + app::path_text(path) + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

// Reads the whole file into `buffer`, which only ever grows: sized once from the file's
// size, so that it is neither grown step by step nor zero-filled.
// Refuses a file that is not a regular one, or larger than the limit, before reading it.
std::size_t read_whole(const std::filesystem::path& path, ByteBuffer& buffer) {
    try {
        text::InputFile file(path, kMaxPictureFileBytes);
        // One byte more than the size shows a file that has grown since it was opened.
        std::size_t room = static_cast<std::size_t>(file.size()) + 1;
        std::uint8_t* bytes = buffer.reserve(room);
        std::size_t used = 0;
        for (;;) {
            if (used == room) bytes = buffer.grow(room *= 2, used);
            const std::size_t got = file.read(bytes + used, room - used);
            if (got == 0) return used;
            used += got;
        }
    } catch (const PictureError&) {
        throw;
    } catch (const std::runtime_error& e) {
        throw PictureError(reason_of(e.what(), path));
    }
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
