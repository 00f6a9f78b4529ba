// Finding and setting up the command-line tool's station folder.
#include "cli/workdir.hpp"

#include <iostream>
#include <stdexcept>
#include <system_error>

#include "core/files/atomic_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/text/printable.hpp"

namespace skyquilt::cli {

// --workdir always wins. A settings file naming another folder only draws a warning, with every
// path passed through printable so escape codes in a name never reach the terminal.
app::StationFolder station_folder(const CommonOptions& common) {
    const app::StationFolder folder = app::StationFolder::given(common.workdir);
    if (const auto named = folder.settings_name_another_folder())
        std::cerr << "skyquilt-cli: warning: "
                  << text::printable(app::path_text(folder.settings_file()))
                  << " names another working folder (" << text::printable(app::path_text(*named))
                  << "); working in " << text::printable(app::path_text(folder.root()))
                  << " as --workdir says\n";
    return folder;
}

Workdir open_workdir(const CommonOptions& common) {
    Workdir wd{station_folder(common), {}};
    const app::StationFolder& f = wd.folder;
    std::error_code ec;
    // An existing folder is skipped, so only a folder that is absent and cannot be made throws,
    // with the path and the system's message.
    for (const auto& sub : {f.data(), f.img(), f.vesk()}) {
        if (std::filesystem::is_directory(sub, ec)) continue;
        std::filesystem::create_directory(sub, ec);
        if (ec)
            throw std::runtime_error("Unavailable to create " + app::path_text(sub) + ": " +
                                     ec.message());
    }
    // Writes killed part-way (a crash, kill -9) leave their temporary files behind.
    for (const auto& folder : {f.root(), f.data(), f.img(), f.vesk()})
        text::remove_stale_temporaries(folder);
    // An error from exists() is taken as absent, so a default observer file is written and then
    // loaded like any other.
    if (!std::filesystem::exists(f.observer_file(), ec))
        app::write_default_observer(f.observer_file(), "");
    wd.observer = app::load_observer(f.observer_file());
    return wd;
}

}  // namespace skyquilt::cli
