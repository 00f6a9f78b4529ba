// The names of a month's files in a station's folder: the monthly count file in vesk/, the
// chart PNG and the monthly JPEG in img/. Every part of the program names them here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/station/station_folder.hpp"
#include "core/time/year_month.hpp"

namespace skyquilt::data {

// The station's sub-folders the month's files are in.
inline constexpr std::string_view kCountFolder = app::station_sub::kVesk;
inline constexpr std::string_view kImageFolder = app::station_sub::kImg;

// File names (stem = the observer name for files). Each image name throws
// std::invalid_argument when a part would leave the img folder (a path separator, or a name
// that is "." or "..").
// stem + "_" + MM + YYYY + "vesk.TXT"
std::string monthly_file_name(std::string_view name_for_files, std::string_view month_text,
                              std::string_view year_text);
// stem + "_" + MM + YYYY + ".jpg"
std::string monthly_jpeg_name(std::string_view stem, std::string_view month_text,
                              std::string_view year_text);
// stem + "_" + YYYY + MM + DD + ".jpg"
std::string daily_jpeg_name(std::string_view stem, std::string_view year_text,
                            std::string_view month_text, std::string_view day_text);
// stem + "_" + month box text + year box text + ".png"
std::string chart_png_name(std::string_view stem, std::string_view month_box,
                           std::string_view year_box);

struct MonthFiles {
    std::filesystem::path count_file;    // vesk/<stem>_MMYYYYvesk.TXT
    std::filesystem::path chart_png;     // img/<stem>_MMYYYY.png
    std::filesystem::path monthly_jpeg;  // img/<stem>_MMYYYY.jpg
};

// The month's files by the texts that name it: "03" and "2021", or a selector's text.
MonthFiles month_files(const std::filesystem::path& station, std::string_view stem,
                       std::string_view month_text, std::string_view year_text);
MonthFiles month_files(const std::filesystem::path& station, std::string_view stem,
                       app::YearMonth month);

}  // namespace skyquilt::data
