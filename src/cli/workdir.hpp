// The working folder as the command-line tool sets it up: sub-folders and station file.
#pragma once

#include <filesystem>

#include "core/app/observer.hpp"

namespace skyquilt::cli {

struct Workdir {
    std::filesystem::path root;
    app::Observer observer;
    std::filesystem::path data() const { return root / "data"; }
    std::filesystem::path img() const { return root / "img"; }
    std::filesystem::path vesk() const { return root / "vesk"; }
    std::filesystem::path observer_file() const { return root / "OBSERVER.INI"; }
};

// Creates data/, img/ and vesk/ when missing, removes the stale temporary files of killed
// writes from them and the folder, writes a default OBSERVER.INI when missing, and loads it. Throws
// std::runtime_error with a clear message on failure.
Workdir open_workdir(const std::filesystem::path& root);

}  // namespace skyquilt::cli
