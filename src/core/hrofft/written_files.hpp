// Files written only when their bytes change: the month's level files and monthly count
// file, made again at every new picture, mostly come out the same.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/atomic_file.hpp"
#include "core/platform/file_stamp.hpp"

namespace skyquilt::hrofft {

class WrittenFiles {
  public:
    // Writes `bytes` to `path`, whole or not at all, unless the file holds them already; the
    // file is read to tell, unless its stamp is still the one this object left or saw.
    // Returns whether it wrote. Throws std::runtime_error naming the file when it fails.
    // Files made again from others (the level files, the chart's images) need no disk flush
    // of their own: a start makes again any that a power cut lost.
    bool write(const std::filesystem::path& path, std::string_view bytes,
               text::Flush flush = text::Flush::ToDisk);

    // How many files it remembers, and forgetting them all (a long run writing a file under
    // a new name each day keeps only the recent ones).
    std::size_t remembered() const { return files_.size(); }
    void forget() { files_.clear(); }

  private:
    struct Known {
        std::optional<app::FileStamp> stamp;
        std::string bytes;
    };
    std::map<std::filesystem::path, Known> files_;
};

}  // namespace skyquilt::hrofft
