// Setting up the command-line tool's working folder.
#include "cli/workdir.hpp"

#include <stdexcept>
#include <system_error>

#include "core/text/atomic_file.hpp"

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

}  // namespace skyquilt::cli
