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

// The working folder is the one the command was given. A COLOR.INI copied from another
// station names that station's folder in [Directory]; following it, as the window does, would
// make this command work on the other station's files. When COLOR.INI names another folder
// (both resolved: the same folder spelled another way is the same), says so in one line on
// stderr. Reads only; a missing or unreadable COLOR.INI says nothing.
void warn_if_settings_name_another_folder(const std::filesystem::path& workdir);

}  // namespace skyquilt::cli
