// Checking a picture of img/ before the station page serves it.
#include "report/station_picture.hpp"

#include <string_view>
#include <system_error>

#include "core/files/input_file.hpp"

namespace skyquilt::report {

namespace {

// The program's charts are a few hundred kilobytes; a larger file is none of them.
constexpr std::uint64_t kMaxPictureBytes = 16u * 1024u * 1024u;

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kJpegSignature{"\xFF\xD8\xFF", 3};

// True when `inner` is `folder` itself or lies inside it (both resolved).
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i)
        if (i == inner.end() || *i != *f) return false;
    return true;
}

std::string read_all(const std::filesystem::path& path) {
    text::InputFile file(path, kMaxPictureBytes);
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        const std::size_t n = file.read(bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        used += n;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace

std::string servable_picture(const std::filesystem::path& img_folder,
                             const std::filesystem::path& file, PictureKind kind) {
    std::error_code ec;
    const auto folder = std::filesystem::canonical(img_folder, ec);
    if (ec) return {};
    const auto resolved = std::filesystem::canonical(file, ec);
    if (ec || !lies_inside(resolved.parent_path(), folder)) return {};
    std::string bytes;
    try {
        // The resolved name: what was checked is what is read.
        bytes = read_all(resolved);
    } catch (const std::exception&) {
        return {};
    }
    const std::string_view signature = kind == PictureKind::png ? kPngSignature : kJpegSignature;
    if (bytes.compare(0, signature.size(), signature) != 0) return {};
    return bytes;
}

}  // namespace skyquilt::report
