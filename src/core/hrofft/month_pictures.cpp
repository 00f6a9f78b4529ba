// Finding the pictures of one month in the picture folder.
#include "core/hrofft/month_pictures.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/hrofft/day_file.hpp"
#include "core/platform/os_file.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#endif

namespace skyquilt::hrofft {

namespace {

constexpr std::size_t kStampTail = 6;  // DD hh mm
constexpr std::size_t kExtension = 4;  // ".png"

// Only two ASCII digits are accepted, with no sign or space; "07" gives 7, and "7" or " 7" give
// nothing.
std::optional<int> two_digit_value(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

bool is_png_extension(std::string_view ext) {
    // Letters are folded to lower case here, so ".png", ".PNG" and ".Png" all match, while ".pngx"
    // fails on its length.
    if (ext.size() != kExtension || ext[0] != '.') return false;
    constexpr std::string_view kLower = "png";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = ext[i + 1];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kLower[i]) return false;
    }
    return true;
}

// The slot a file name stands for, if it is one of the month's candidate names.
std::optional<MonthPicture> slot_of(std::string_view name, std::string_view stem) {
    // A candidate name is the stem, six digits and a four-character extension, nothing more: with
    // stem "X", "X011230.PNG" has 11 characters and passes this length test.
    if (name.size() != stem.size() + kStampTail + kExtension || name.substr(0, stem.size()) != stem)
        return std::nullopt;
    const std::string_view tail = name.substr(stem.size());
    const auto day = two_digit_value(tail.substr(0, 2));
    const auto hour = two_digit_value(tail.substr(2, 2));
    const auto minute = two_digit_value(tail.substr(4, 2));
    // Minutes must be a multiple of ten. In "X011230.PNG" the day is 1, the hour 12 and the minute
    // 30, which passes.
    if (!day || !hour || !minute || *day < 1 || *day > 31 || *hour > 23 || *minute % 10 != 0 ||
        !is_png_extension(tail.substr(kStampTail)))
        return std::nullopt;
    // The minute becomes its ten-minute slot within the hour, so minute 30 gives 3. The path and
    // stamp are filled in later by the caller.
    return MonthPicture{*day, *hour, *minute / 10, {}, {}};
}

// Collects the pictures found, then puts them in slot order keeping the first name in byte
// order for each slot.
class Slots {
  public:
    // The path is the folder text and the name joined directly, with no separator added; an empty
    // folder text gives the bare name.
    void offer(MonthPicture picture, std::string_view name, const std::string& folder) {
        picture.path = folder + std::string(name);
        pictures_.push_back(std::move(picture));
    }
    std::vector<MonthPicture> in_order() {
        sort();
        // After sorting, the pictures of one slot are adjacent and ordered by path. std::unique
        // keeps the first of each run, which is the name that comes first in byte order.
        const auto same_slot = [](const auto& a, const auto& b) { return a.index() == b.index(); };
        pictures_.erase(std::unique(pictures_.begin(), pictures_.end(), same_slot),
                        pictures_.end());
        return std::move(pictures_);
    }
    // Every name is kept here, grouped by slot and in byte order within each slot, for a caller
    // that wants all the names of a slot.
    std::vector<MonthPicture> all_in_order() {
        sort();
        return std::move(pictures_);
    }

  private:
    void sort() {
        std::sort(pictures_.begin(), pictures_.end(), [](const auto& a, const auto& b) {
            return a.index() != b.index() ? a.index() < b.index() : a.path < b.path;
        });
    }
    std::vector<MonthPicture> pictures_;
};

[[noreturn]] void cannot_list(const std::string& folder, const std::string& reason) {
    throw std::runtime_error("Cannot list the picture folder " + folder + ": " + reason);
}

}  // namespace

std::optional<MonthPicture> picture_slot(std::string_view name, std::string_view stem_name) {
    return slot_of(name, stem_name);
}

std::vector<MonthPicture> list_month_picture_names(const PictureMonth& month) {
    const std::string folder = app::path_text(month.folder);
    // An empty folder is listed as ".", but the paths keep the empty prefix, so they stay
    // relative.
    const std::string listed = folder.empty() ? "." : folder;
    Slots slots;
    std::error_code ec;
    std::filesystem::directory_iterator it(listed, ec);
    if (ec) cannot_list(listed, ec.message());
    // Listing uses the error_code overloads, so a failed step is turned into the same message as a
    // failed open.
    for (std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) cannot_list(listed, ec.message());
        const std::string name = app::path_text(it->path().filename());
        if (auto picture = slot_of(name, month.stem_name))
            slots.offer(std::move(*picture), name, folder);
    }
    // An error from the increment that ended the loop is only seen here.
    if (ec) cannot_list(listed, ec.message());
    // Names only: no file is examined, so each stamp stays empty.
    return slots.all_in_order();
}

std::vector<MonthPicture> find_month_pictures(const PictureMonth& month) {
    const std::string folder = app::path_text(month.folder);
    const std::string listed = folder.empty() ? "." : folder;
    Slots slots;
#if defined(__unix__) || defined(__APPLE__)
    struct Closer {
        void operator()(DIR* dir) const { ::closedir(dir); }
    };
    // The directory is closed on every exit, including the throws from cannot_list.
    std::unique_ptr<DIR, Closer> dir(::opendir(listed.c_str()));
    if (!dir) cannot_list(listed, std::strerror(errno));
    // readdir returns null both at the end and on error. errno is cleared before each call, so a
    // non-zero errno after the loop means the listing failed.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        auto picture = slot_of(name, month.stem_name);
        struct stat st {};
        // Links are followed; only regular files are pictures.
        if (picture && ::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0 &&
            S_ISREG(st.st_mode)) {
            // The stamp comes from the same stat that checked the file's type.
            picture->stamp = app::stamp_of(st);
            slots.offer(std::move(*picture), name, folder);
        }
        errno = 0;
    }
    if (errno != 0) cannot_list(listed, std::strerror(errno));
#else
    std::error_code ec;
    std::filesystem::directory_iterator it(listed, ec);
    if (ec) cannot_list(listed, ec.message());
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = app::path_text(entry.path().filename());
        auto picture = slot_of(name, month.stem_name);
        if (!picture) continue;
        const auto stamp = app::file_stamp(entry.path());
        // A name whose stamp cannot be had is skipped, just as a failed stat is skipped in the
        // POSIX branch.
        if (!stamp) continue;
        picture->stamp = *stamp;
        slots.offer(std::move(*picture), name, folder);
    }
#endif
    // One picture per slot is returned, in slot order.
    return slots.in_order();
}

}  // namespace skyquilt::hrofft
