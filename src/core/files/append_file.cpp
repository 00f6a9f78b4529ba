// Appending through the platform layer, refusing anything but a regular file.
#include "core/files/append_file.hpp"

#include <stdexcept>
#include <string>

#include "core/platform/os_file.hpp"

namespace skyquilt::text {

namespace {

// Why a name could not be opened for appending: its kind when it is no regular file (a named
// pipe without a reader fails to open with a word about devices), else the system's words.
std::string open_failure(const std::filesystem::path& path) {
    const std::string why = app::last_os_error();
    const auto facts = app::facts_of(path);
    if (facts && facts->kind != app::FileKind::regular) return app::kind_text(facts->kind);
    return why;
}

}  // namespace

std::string try_append_to_file(const std::filesystem::path& path, std::string_view bytes) {
    app::OsFile file = app::open_to_append(path);
    if (!file.is_open()) return open_failure(path);
    const auto facts = app::facts_of(file);
    if (!facts) return app::last_os_error();
    if (facts->kind != app::FileKind::regular) return app::kind_text(facts->kind);
    if (!app::write_all(file, bytes)) return app::last_os_error();
    if (!file.close()) return app::last_os_error();
    return {};
}

void append_to_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::string problem = try_append_to_file(path, bytes);
    if (!problem.empty())
        throw std::runtime_error("Cannot write " + app::path_text(path) + ": " + problem);
}

}  // namespace skyquilt::text
