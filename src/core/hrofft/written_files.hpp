// Files written only when their bytes change: the month's level files and monthly count
// file, made again at every new picture, mostly come out the same.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/file_stamp.hpp"

namespace skyquilt::hrofft {

class WrittenFiles {
  public:
    // Writes `bytes` to `path`, whole or not at all, unless the file holds them already; the
    // file is read to tell, unless its stamp is still the one this object left or saw.
    // Returns whether it wrote. Throws std::runtime_error naming the file when it fails.
    bool write(const std::filesystem::path& path, std::string_view bytes);

  private:
    struct Known {
        std::optional<app::FileStamp> stamp;
        std::string bytes;
    };
    std::map<std::filesystem::path, Known> files_;
};

}  // namespace skyquilt::hrofft
