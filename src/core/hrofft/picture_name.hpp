// HROFFT picture names: a prefix, the ten-digit stamp YYMMDDhhmm and ".PNG".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace skyquilt::hrofft {

// The stamp fields of a picture name, read leniently (not a number reads as 0).
struct PictureStamp {
    int year = 0;  // four-digit: the two-digit year + 2000
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    bool operator==(const PictureStamp&) const = default;
};

// The two characters that start `k` characters before the end of `path`, that is the
// characters at positions L-k and L-k+1 of a path of length L counted from 1. Empty when the
// path is too short to hold them.
std::string_view field_from_end(std::string_view path, int k);

// Minute at L-5, hour at L-7, day at L-9, month at L-11, year at L-13 (+ 2000).
PictureStamp stamp_of(std::string_view path);

// The name prefix: the folder up to and including its last separator, plus the first two
// characters of the file name, or its first four when the two characters just ahead of the
// stamp (L-15) read as a non-zero number (a four-digit year).
std::string name_prefix(std::string_view path);

// The picture name that HROFFT writes for a stamp: prefix + YYMMDDhhmm + ".PNG".
std::string expected_name(std::string_view prefix, const PictureStamp& stamp);

// The month a current picture name selects, and the stem its month's pictures share.
struct PictureMonth {
    int month = 0;  // 1-12
    int year = 0;
    std::filesystem::path folder;  // where the month's pictures are looked for
    std::string stem_name;         // the file-name part of the stem: prefix + YY + MM
};

// Throws std::invalid_argument with a clear message when the name is too short to hold a
// stamp or its month digits are not 01-12.
PictureMonth month_of(const std::filesystem::path& picture);

// Two-digit text of 0-99 with a leading zero ("07").
std::string two_digits(int value);

}  // namespace skyquilt::hrofft
