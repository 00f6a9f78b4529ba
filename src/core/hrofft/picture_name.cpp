// HROFFT picture names: positions counted from the end of the full path.
#include "core/hrofft/picture_name.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/platform/os_file.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/zero_padded.hpp"

namespace skyquilt::hrofft {

namespace {

// Shortest path that holds the year digits at L-13.
constexpr std::size_t kMinNameLength = 14;
// The stem is the name without DD, hh, mm and the four-character extension.
constexpr std::size_t kStemCut = 10;

// Windows paths may use either separator, so both are searched there; elsewhere only '/'
// separates.
std::size_t last_separator(std::string_view path) {
#ifdef _WIN32
    return path.find_last_of("/\\");
#else
    return path.rfind('/');
#endif
}

}  // namespace

std::string two_digits(int value) { return app::zero_padded(value, 2); }

std::string_view field_from_end(std::string_view path, int k) {
    // Position L-k counted from 1 is index L-k-1, so the field starts k+1 characters back: in
    // "AB2403151230.PNG" (L = 16), k = 13 starts at index 2 and gives "24".
    const auto from_end = static_cast<std::size_t>(k) + 1;
    if (k < 1 || path.size() < from_end) return {};
    return path.substr(path.size() - from_end, 2);
}

PictureStamp stamp_of(std::string_view path) {
    const auto field = [path](int k) { return text::lenient_int(field_from_end(path, k)); };
    // The two-digit year maps into 2000-2099, so "24" gives 2024.
    return {field(13) + 2000, field(11), field(9), field(7), field(5)};
}

std::string name_prefix(std::string_view path) {
    const std::size_t sep = last_separator(path);
    const std::size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
    // The two characters at L-15 sit just ahead of the year. In "AB202403151230.PNG" they are
    // "20", which is non-zero, so the prefix is "AB20". In "AB2403151230.PNG" they are "AB", which
    // reads as 0, so the prefix is "AB".
    const bool four_digit_year = text::lenient_int(field_from_end(path, 15)) != 0;
    const std::size_t letters = four_digit_year ? 4 : 2;
    return std::string(path.substr(0, std::min(path.size(), name_start + letters)));
}

std::string expected_name(std::string_view prefix, const PictureStamp& stamp) {
    // Only the year's last two digits are written, so any century digits must already be in the
    // prefix.
    return std::string(prefix) + two_digits(stamp.year % 100) + two_digits(stamp.month) +
           two_digits(stamp.day) + two_digits(stamp.hour) + two_digits(stamp.minute) + ".PNG";
}

PictureMonth month_of(const std::filesystem::path& picture) {
    const std::string path = app::path_text(picture);
    if (path.size() < kMinNameLength)
        throw std::invalid_argument(path +
                                    " is not an HROFFT picture name (prefix, YYMMDDhhmm, .PNG)");
    const PictureStamp stamp = stamp_of(path);
    if (stamp.month < 1 || stamp.month > 12)
        throw std::invalid_argument(path + " is not an HROFFT picture name: its month digits \"" +
                                    std::string(field_from_end(path, 11)) + "\" are not 01-12");
    // Cutting ten characters leaves prefix + YY + MM: "AB2403151230.PNG" gives the stem "AB2403".
    const std::string stem = path.substr(0, path.size() - kStemCut);
    const std::size_t sep = last_separator(stem);
    PictureMonth month;
    month.month = stamp.month;
    month.year = stamp.year;
    if (sep == std::string::npos) {
        month.stem_name = stem;  // the current folder: an empty folder path
    } else {
        // The folder keeps its trailing separator, so the folder text followed by the stem name
        // gives the stem again.
        month.folder = stem.substr(0, sep + 1);
        month.stem_name = stem.substr(sep + 1);
    }
    return month;
}

}  // namespace skyquilt::hrofft
