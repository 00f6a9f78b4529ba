// The station folder and the rule that picks it.
#include "core/station/station_folder.hpp"

#include <stdexcept>
#include <system_error>

#include "core/platform/os_file.hpp"
#include "core/station/settings.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::app {

namespace {

// By identity (device and inode; volume and file index), not by name: the settings may spell
// the folder another way.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto fa = facts_of(a), fb = facts_of(b);
    return fa && fb && fa->volume == fb->volume && fa->index == fb->index;
}

}  // namespace

StationFolder StationFolder::given(const std::filesystem::path& given) {
    std::error_code ec;
    if (given.empty() || !std::filesystem::is_directory(given, ec))
        throw std::runtime_error("Working folder " + app::path_text(given) + " does not exist");
    return StationFolder(given);
}

std::optional<std::filesystem::path> StationFolder::settings_name_another_folder() const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(settings_file(), ec)) return std::nullopt;
    std::string named;
    try {
        named = load_settings(settings_file(), Settings{}).working_folder;
    } catch (const std::exception&) {
        return std::nullopt;  // the command itself reports a file it cannot read
    }
    if (text::trim(named).empty() || same_folder(named, root_)) return std::nullopt;
    return std::filesystem::path(named);
}

namespace {

// Why a file cannot be made in `folder`; nothing when one can.
std::optional<std::string> unusable(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::string("it is not there");
    if (const auto problem = write_problem(folder))
        return "no file can be made there (" + *problem + ")";
    return std::nullopt;
}

}  // namespace

StartFolder window_start_folder(const std::filesystem::path& started_in,
                                const std::filesystem::path& program_folder,
                                const std::filesystem::path& own_station) {
    std::string why;
    if (same_folder(started_in, program_folder))
        why = path_text(started_in) + " is the program's own folder";
    else if (const auto problem = unusable(started_in))
        why = path_text(started_in) + ": " + *problem;
    else
        return {started_in, {}};
    std::error_code ec;
    std::filesystem::create_directories(own_station, ec);
    if (const auto problem = unusable(own_station))
        return {started_in, why + ", and " + path_text(own_station) + ": " + *problem};
    return {own_station, why};
}

}  // namespace skyquilt::app
