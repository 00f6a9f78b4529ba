// Finding the pictures of one month: stem + DD + hh + mm + ".png" in any letter case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hrofft/day_file.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/platform/file_stamp.hpp"

namespace skyquilt::hrofft {

struct MonthPicture {
    int day = 0;           // 1-31
    int hour = 0;          // 0-23
    int slot = 0;          // 0-5, minute / 10
    std::string path;      // the folder as the current picture name gives it, and the file name
    app::FileStamp stamp;  // as the folder was listed

    // The slot's number in the month: (day - 1) * 144 + hour * 6 + slot.
    int index() const { return (day - 1) * kSlotsPerDay + hour * kSlotsPerHour + slot; }
};

// The month's pictures in slot order (day, hour, minute), at most one per slot. The folder is
// listed once instead of asking for each of the 31 x 144 names, and each picture found is
// examined where it lies, without walking its path again. The stem must match exactly;
// the extension matches ".png" in any letter case, so that both ".PNG" (HROFFT's) and ".png"
// are found on a case-sensitive disk. Should one slot have several, the first in byte order
// is taken, which puts ".PNG" first. Only regular files (or links to them) count.
// Throws std::runtime_error when the folder cannot be listed.
std::vector<MonthPicture> find_month_pictures(const PictureMonth& month);

// The month's candidate names as find_month_pictures finds them, without examining any:
// every name of each slot, in slot order and then byte order, without stamps (a name may
// turn out not to be a regular file). Throws std::runtime_error when the folder cannot be
// listed.
std::vector<MonthPicture> list_month_picture_names(const PictureMonth& month);

// The slot a file name (without its folder) stands for, if it is one of the candidate names
// of the month whose pictures' names begin with `stem_name`; path and stamp are left empty.
std::optional<MonthPicture> picture_slot(std::string_view name, std::string_view stem_name);

}  // namespace skyquilt::hrofft
