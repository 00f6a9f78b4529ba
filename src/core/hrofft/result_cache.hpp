// The results cache: each picture's six results with what identifies its content (path, size
// and modification time), so that a run after one new picture decodes one picture instead of
// the whole month. It lives in the data folder beside the day files, one file per month, so
// it lasts between runs of the program and of the command-line tool. It only ever saves
// work: a picture whose size or time differs is decoded again, a cache file that is missing
// or damaged in any way is ignored whole, and deleting it is always safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/file_stamp.hpp"

namespace skyquilt::hrofft {

// One cache file per month in the data folder: "hrofft_results_MMYYYY.cache".
std::string cache_file_name(int month, int year);

class ResultCache {
  public:
    // Nothing for damaged contents (wrong heading, a malformed line, a count or checksum that
    // does not match): a cache file is trusted whole or not at all.
    static std::optional<ResultCache> parse(std::string_view bytes);

    // The results stored for this picture if its size and time are still those stored.
    std::optional<EchoResults> find(const std::string& picture, const FileStamp& stamp) const;
    // Paths holding line breaks or tabs are not stored.
    void put(const std::string& picture, const FileStamp& stamp, const EchoResults& results);
    std::size_t size() const { return entries_.size(); }

    // A heading line, one line per picture in path order, and a closing line with the
    // number of entries and the CRC-32 of everything before it.
    std::string serialise() const;
    bool operator==(const ResultCache&) const = default;

  private:
    struct Entry {
        FileStamp stamp;
        EchoResults results;
        bool operator==(const Entry&) const = default;
    };
    std::map<std::string, Entry> entries_;
};

// Writes the cache file whole or not at all (a temporary file, then a rename) without waiting
// for the disk as the program's own files do: a cache cut short by a crash is refused as
// damaged and rebuilt. Throws std::runtime_error naming the file when it fails.
void write_cache_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace skyquilt::hrofft
