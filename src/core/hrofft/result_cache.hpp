// The results cache: each picture's six results with what identifies its content (path, size,
// modification and change times, inode), so that a run after one new picture decodes one picture
// instead of the whole month. It lives in the data folder beside the day files, one file per month,
// so it lasts between runs of the program and of the command-line tool. It only ever saves work: a
// picture whose size or time differs is decoded again, a cache file that is missing or damaged in
// any way is ignored whole, and deleting it is always safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hrofft/day_file.hpp"
#include "core/hrofft/echo_analysis.hpp"
#include "core/platform/file_stamp.hpp"

namespace skyquilt::hrofft {

// One cache file per month in the data folder: "hrofft_results_MMYYYY.cache".
std::string cache_file_name(int month, int year);

class ResultCache {
  public:
    // Pictures are stored by their slot in the month, (day - 1) * 144 + hour * 6 + minute / 10,
    // and the end of their path after the stem the month's pictures share (folder, prefix,
    // year and month digits), which is stored once. A stem holding line breaks cannot be
    // stored: such a cache stays empty.
    explicit ResultCache(std::string stem = {});
    const std::string& stem() const { return stem_; }
    // Returns whether the stem changed.
    bool set_stem(std::string stem) {
        if (stem == stem_) return false;
        stem_ = std::move(stem);
        return true;
    }

    // Nothing for damaged contents (wrong heading, a malformed line, a count or checksum that
    // does not match): a cache file is trusted whole or not at all.
    static std::optional<ResultCache> parse(std::string_view bytes);

    // The results stored for this slot if the picture there still has this name (after the
    // stem: "DDhhmm.PNG") and stamp.
    std::optional<EchoResults> find(int slot, std::string_view tail,
                                    const app::FileStamp& stamp) const;
    // Why the picture in this slot could not be read, if it still has this name and stamp:
    // a picture that fails is not read again until it changes (a compression bomb costs
    // seconds at every run otherwise).
    std::optional<std::string> find_failure(int slot, std::string_view tail,
                                            const app::FileStamp& stamp) const;
    // Slots outside the month and names holding tabs or line breaks are not stored. All
    // three return whether the cache changed.
    bool put(int slot, std::string_view tail, const app::FileStamp& stamp,
             const EchoResults& results);
    bool put_failure(int slot, std::string_view tail, const app::FileStamp& stamp,
                     std::string_view reason);
    bool erase(int slot);
    std::size_t size() const { return count_; }

    // A heading line, the stem, one line per picture in slot order (its results, or "failed"
    // and the reason), and a closing line with the number of entries and the CRC-32 of
    // everything before it.
    std::string serialise() const;
    // The line that, appended after the closing line, brings a cache read back to this
    // slot's present entry: "+", the CRC-32 of the entry's line and the line itself, or
    // "-", the CRC-32 of the slot number and the number when the slot is empty. Appended
    // lines are applied in order; one that is damaged (a write cut short) makes the file
    // damaged as a whole, like any other fault.
    std::string appended_line(int slot) const;
    bool operator==(const ResultCache&) const = default;

  private:
    struct Entry {
        std::string tail;
        app::FileStamp stamp;
        EchoResults results;
        std::string failure;  // not empty: the picture could not be read, and why
        bool operator==(const Entry&) const = default;
    };
    const Entry* entry_for(int slot, std::string_view tail, const app::FileStamp& stamp) const;
    void append_entry(std::string& out, std::size_t slot, const Entry& entry) const;
    bool apply_appended(std::string_view line);
    bool parse_entry(std::string_view line, int& slot);
    bool store(int slot, Entry entry);
    std::string stem_;
    std::vector<std::optional<Entry>> slots_;  // kSlotsPerMonth once anything is stored
    std::size_t count_ = 0;
};

// Writes the cache file whole or not at all (a temporary file, then a rename) without waiting
// for the disk as the program's own files do: a cache cut short by a crash is refused as
// damaged and rebuilt. Throws std::runtime_error naming the file when it fails.
void write_cache_file(const std::filesystem::path& path, std::string_view bytes);

// Adds appended lines at the end of an existing cache file in place, without waiting for the
// disk: a crash part-way leaves a damaged file, which is refused whole and rebuilt. Throws
// std::runtime_error naming the file when it fails.
void append_cache_file(const std::filesystem::path& path, std::string_view lines);

}  // namespace skyquilt::hrofft
