// Atomic file writes through a temporary sibling and a replacing rename.
#include "core/files/atomic_file.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "core/platform/os_file.hpp"

namespace skyquilt::text {

namespace {

std::runtime_error write_error(const std::filesystem::path& path, const std::string& why) {
    return std::runtime_error("Cannot write " + app::path_text(path) + ": " + why);
}

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6;  // mkstemp's XXXXXX
// Earlier versions wrote UPLOAD.INI through "UPLOAD.INI." and six letters: a kill left the
// password in them, so they are cleared away too.
constexpr std::string_view kEarlierTemporaryStems[] = {"UPLOAD.INI."};

bool ends_in_temporary_letters(std::string_view name) {
    if (name.size() < kTemporaryLetters) return false;
    for (const char c : name.substr(name.size() - kTemporaryLetters))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool is_temporary_name(std::string_view name) {
    if (!ends_in_temporary_letters(name)) return false;
    const std::string_view before = name.substr(0, name.size() - kTemporaryLetters);
    for (const std::string_view stem : kEarlierTemporaryStems)
        if (before == stem) return true;
    return before.size() > kTemporaryMark.size() && before.ends_with(kTemporaryMark);
}

// The temporary is made private; the new version then takes the rights of the file it
// replaces (a file the user made read-only stays so), or a new user file's usual rights.
void write_through_temporary(const std::filesystem::path& path, std::string_view bytes, Flush flush,
                             bool owner_only) {
    std::filesystem::path temp;
    app::OsFile file = app::create_temporary_beside(path, temp);
    if (!file.is_open()) throw write_error(path, app::last_os_error());
    bool ok = app::keep_rights(file, path, owner_only) && app::write_all(file, bytes) &&
              (flush == Flush::Lazy || app::flush_to_disk(file));
    std::string why = ok ? "" : app::last_os_error();
    if (!file.close() && ok) {
        ok = false;
        why = app::last_os_error();
    }
    std::error_code ec;
    if (!ok) {
        std::filesystem::remove(temp, ec);
        throw write_error(path, why);
    }
    if (!app::replace_file(temp, path)) {
        why = app::last_os_error();
        std::filesystem::remove(temp, ec);
        throw write_error(path, why);
    }
}

}  // namespace

void write_file_atomic(const std::filesystem::path& path, std::string_view bytes, Flush flush) {
    write_through_temporary(path, bytes, flush, false);
}

void write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    write_through_temporary(path, bytes, Flush::ToDisk, true);
}

std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     std::chrono::seconds older_than) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    const auto before = std::filesystem::file_time_type::clock::now() - older_than;
    std::size_t removed = 0;
    for (const auto& entry : it) {
        if (!is_temporary_name(app::path_text(entry.path().filename()))) continue;
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        const auto written = entry.last_write_time(ec);
        if (ec || written > before) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace skyquilt::text
