// The names of a month's files.
#include "core/data/month_files.hpp"

#include <stdexcept>

namespace skyquilt::data {

namespace {

// Name parts come from the observer's name and the date selectors: none may lead the file
// out of the img folder.
std::string_view checked_part(std::string_view part) {
    // The view of length 3 takes in the NUL byte, which a plain literal would stop before; a part
    // holding any '/', '\\' or NUL throws, and any other part is returned unchanged.
    if (part.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("Image file name part \"" + std::string(part) +
                                    "\" contains a path separator");
    return part;
}

}  // namespace

// The count file's parts are joined as given, without checked_part: "ab", "03", "2021" give
// "ab_032021vesk.TXT".
std::string monthly_file_name(std::string_view name_for_files, std::string_view month_text,
                              std::string_view year_text) {
    std::string name(name_for_files);
    name += '_';
    name += month_text;
    name += year_text;
    name += "vesk.TXT";
    return name;
}

std::string monthly_jpeg_name(std::string_view stem, std::string_view month_text,
                              std::string_view year_text) {
    std::string name(checked_part(stem));
    name.append("_").append(checked_part(month_text)).append(checked_part(year_text));
    return name.append(".jpg");
}

// Year comes before month here, unlike the monthly names: "ab", "2021", "03", "07" give
// "ab_20210307.jpg".
std::string daily_jpeg_name(std::string_view stem, std::string_view year_text,
                            std::string_view month_text, std::string_view day_text) {
    std::string name(checked_part(stem));
    name.append("_").append(checked_part(year_text)).append(checked_part(month_text));
    return name.append(checked_part(day_text)).append(".jpg");
}

std::string chart_png_name(std::string_view stem, std::string_view month_box,
                           std::string_view year_box) {
    std::string name(checked_part(stem));
    name.append("_").append(checked_part(month_box)).append(checked_part(year_box));
    return name.append(".png");
}

MonthFiles month_files(const std::filesystem::path& station, std::string_view stem,
                       std::string_view month_text, std::string_view year_text) {
    // The paths are listed in MonthFiles' field order; the chart and JPEG names are checked and
    // may throw before any path is returned.
    return {station / kCountFolder / monthly_file_name(stem, month_text, year_text),
            station / kImageFolder / chart_png_name(stem, month_text, year_text),
            station / kImageFolder / monthly_jpeg_name(stem, month_text, year_text)};
}

MonthFiles month_files(const std::filesystem::path& station, std::string_view stem,
                       app::YearMonth month) {
    // The YearMonth's own texts name the files, so both overloads give the same paths for the same
    // month.
    return month_files(station, stem, month.month_text(), month.year_text());
}

}  // namespace skyquilt::data
