// The chart pictures as image files in the working folder's img sub-folder: the monthly and
// daily JPEG of the upload image, the JPEG written before an upload, the PNG of the
// on-screen chart. Every file is written whole or not at all (a failed write leaves the
// previous file as it was and throws std::runtime_error naming the file and the reason).
//
// The scratch bitmap "tempo.bmp": nothing ever reads it, so it is not written at all (that
// would double the disk writes of every redraw); jpg_autoClick still removes a stale one.
// Nothing here pauses: waiting after a write, if the caller wants it, is the caller's.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/canvas.hpp"
#include "core/data/month_files.hpp"

namespace skyquilt::chart {

inline constexpr int kJpegQuality = 90;
inline constexpr std::string_view kScratchBitmapName = "tempo.bmp";

// Encoders, into memory. JPEG: baseline, colour (YCbCr), quality kJpegQuality.
// PNG: 8-bit RGB, lossless.
std::string encode_jpeg(const Canvas& canvas);
std::string encode_png(const Canvas& canvas);
// Encodes into `out`, reusing its storage (for callers that encode again and again).
void encode_jpeg(const Canvas& canvas, std::string& out);
void encode_png(const Canvas& canvas, std::string& out);

// Encode and write atomically.
void write_jpeg(const std::filesystem::path& file, const Canvas& canvas);
void write_png(const std::filesystem::path& file, const Canvas& canvas);

// The image file names, with the month's other files.
using data::chart_png_name;
using data::daily_jpeg_name;
using data::monthly_jpeg_name;

// Writes one export's encoded bytes to its file, whole or not at all; the default
// (write_image) replaces the file without a disk flush: a start draws and writes the images
// again. A caller that keeps what it wrote may skip bytes the file holds already.
using ImageWriter = std::function<void(const std::filesystem::path&, std::string_view)>;
void write_image(const std::filesystem::path& file, std::string_view bytes);

// The current date fields as texts: two-digit day and month, four-digit year.
struct DateTexts {
    std::string day;
    std::string month;
    std::string year;
};
// Formats day and month with a leading zero below 10 and the year with four digits.
DateTexts date_texts(int year, int month, int day);

// The clock as jpg_autoClick reads it after the monthly JPEG (the caller stores it back into
// its date fields: it is the day the next histogram shows).
struct ClockReading {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0;
};

struct JpgAutoResult {
    std::string current_jpeg_name;  // full path text: the daily JPEG when written, else monthly
    std::vector<std::filesystem::path> written;  // the files written, in order
};

// Automatic export after every redraw: the monthly JPEG named from `fields` (the date fields
// as they were before this call); then, when `daily_jpeg` is set and now.minute is 11 to 58,
// the daily JPEG named from `now` (the same encoded bytes). Removes a stale scratch bitmap
// from the working folder. When a write fails it throws and the later steps do not run; the
// current JPEG name is then the name of the file that failed.
JpgAutoResult jpg_autoClick(const Canvas& upload, const std::filesystem::path& working_folder,
                            std::string_view stem, const DateTexts& fields, const ClockReading& now,
                            bool daily_jpeg);
// The same from the upload image's JPEG bytes (encoded once by the caller), written through
// `write`.
JpgAutoResult jpg_autoClick(std::string_view jpeg, const std::filesystem::path& working_folder,
                            std::string_view stem, const DateTexts& fields, const ClockReading& now,
                            bool daily_jpeg, const ImageWriter& write);

struct SavedJpeg {
    std::string current_jpeg_name;  // the file-name part of the previous current name
    std::filesystem::path written;
};

// Export before an upload: the upload image to img/ + the file-name part of the current JPEG
// name. The caller checks first that data is loaded ("Please select Live processing or VESK
// file to transfer !"). Throws std::invalid_argument when the current name is empty.
SavedJpeg save_jpg_ftpClick(const Canvas& upload, const std::filesystem::path& working_folder,
                            std::string_view current_jpeg_name);
SavedJpeg save_jpg_ftpClick(std::string_view jpeg, const std::filesystem::path& working_folder,
                            std::string_view current_jpeg_name, const ImageWriter& write);

struct SavedPng {
    std::string current_png_name;  // file name, no folder
    std::filesystem::path written;
};

// The PNG step of saving the monthly count file: the on-screen chart to img/ + chart_png_name.
SavedPng save_chart_png(const Canvas& screen, const std::filesystem::path& working_folder,
                        std::string_view stem, std::string_view month_box,
                        std::string_view year_box);
SavedPng save_chart_png(std::string_view png, const std::filesystem::path& working_folder,
                        std::string_view stem, std::string_view month_box,
                        std::string_view year_box, const ImageWriter& write);

}  // namespace skyquilt::chart
