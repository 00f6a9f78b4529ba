// Setting up the command-line tool's working folder.
#include "cli/workdir.hpp"

#include <iostream>
#include <stdexcept>
#include <system_error>

#include "core/app/settings.hpp"
#include "core/text/atomic_file.hpp"
#include "core/text/printable.hpp"

namespace skyquilt::cli {

Workdir open_workdir(const std::filesystem::path& root) {
    Workdir wd{root, {}};
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        throw std::runtime_error("Working folder " + root.string() + " does not exist");
    for (const auto& sub : {wd.data(), wd.img(), wd.vesk()}) {
        if (std::filesystem::is_directory(sub, ec)) continue;
        std::filesystem::create_directory(sub, ec);
        if (ec)
            throw std::runtime_error("Unavailable to create " + sub.string() + ": " + ec.message());
    }
    // Writes killed part-way (a crash, kill -9) leave their temporary files behind.
    for (const auto& folder : {wd.root, wd.data(), wd.img(), wd.vesk()})
        text::remove_stale_temporaries(folder);
    if (!std::filesystem::exists(wd.observer_file(), ec))
        app::write_default_observer(wd.observer_file(), "");
    wd.observer = app::load_observer(wd.observer_file());
    return wd;
}

namespace {

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

void warn_if_settings_name_another_folder(const std::filesystem::path& workdir) {
    const auto color_ini = workdir / "COLOR.INI";
    std::error_code ec;
    if (!std::filesystem::exists(color_ini, ec)) return;
    std::string named;
    try {
        named = app::load_settings(color_ini, app::Settings{}).working_folder;
    } catch (const std::exception&) {
        return;  // the command itself reports a file it cannot read
    }
    if (named.empty() || same_folder(named, workdir)) return;
    std::cerr << "skyquilt-cli: warning: " << text::printable(color_ini.string())
              << " names another working folder (" << text::printable(named) << "); working in "
              << text::printable(workdir.string()) << " as --workdir says\n";
}

}  // namespace skyquilt::cli
