// A private scratch folder for fuzzers that must hand their input over as a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace skyquilt::fuzzing {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "skyquilt-fuzz-XXXXXX").string();
        if (!::mkdtemp(templ.data())) std::abort();
        path_ = templ;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Created once per process and removed at its exit; libFuzzer runs one input at a time.
inline const std::filesystem::path& scratch_folder() {
    static const ScratchFolder folder;
    return folder.path();
}

inline std::filesystem::path write_scratch(const std::string& name, std::string_view bytes) {
    const auto path = scratch_folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
    return path;
}

}  // namespace skyquilt::fuzzing
