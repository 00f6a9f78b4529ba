// The live status file.
#include "core/station/live_status.hpp"

#include <stdexcept>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"

namespace skyquilt::app {

namespace {
// A status file is a dozen short lines; anything much larger is not one.
constexpr std::uintmax_t kMaxStatusBytes = 64 * 1024;
}  // namespace

void write_live_status(const std::filesystem::path& file, const text::KeyValues& status) {
    text::write_file_atomic(file, text::format_key_values(status), text::Flush::Lazy);
}

std::optional<text::KeyValues> read_live_status(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxStatusBytes) return std::nullopt;
    try {
        text::KeyValues pairs = text::parse_key_values(text::read_file(file));
        if (pairs.empty()) return std::nullopt;
        return pairs;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace skyquilt::app
