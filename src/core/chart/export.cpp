// The chart's image files: their names and the three exports.
#include "core/chart/export.hpp"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "core/files/atomic_file.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::chart {

namespace {

std::filesystem::path image_folder(const std::filesystem::path& working_folder) {
    return working_folder / "img";
}

// The file-name part of a name that may carry a Windows or a POSIX folder.
std::string_view file_name_part(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

// write_jpeg and write_png replace the file atomically with a lazy flush (no disk flush), the same
// mode write_image uses for the click exports below.
void write_jpeg(const std::filesystem::path& file, const Canvas& canvas) {
    text::write_file_atomic(file, encode_jpeg(canvas), text::Flush::Lazy);
}

void write_png(const std::filesystem::path& file, const Canvas& canvas) {
    text::write_file_atomic(file, encode_png(canvas), text::Flush::Lazy);
}

// Sixteen bytes hold any int with its sign and the terminator. The widths are minimums, not
// limits: day 7 gives "07", year 5 gives "0005", and 123 stays "123".
DateTexts date_texts(int year, int month, int day) {
    char buffer[16];
    DateTexts texts;
    std::snprintf(buffer, sizeof buffer, "%02d", day);
    texts.day = buffer;
    std::snprintf(buffer, sizeof buffer, "%02d", month);
    texts.month = buffer;
    std::snprintf(buffer, sizeof buffer, "%04d", year);
    texts.year = buffer;
    return texts;
}

void write_image(const std::filesystem::path& file, std::string_view bytes) {
    text::write_file_atomic(file, bytes, text::Flush::Lazy);
}

JpgAutoResult jpg_autoClick(const Canvas& upload, const std::filesystem::path& working_folder,
                            std::string_view stem, const DateTexts& fields, const ClockReading& now,
                            bool daily_jpeg) {
    // Encodes the canvas once and hands the bytes to the general overload with the default writer.
    return jpg_autoClick(encode_jpeg(upload), working_folder, stem, fields, now, daily_jpeg,
                         write_image);
}

JpgAutoResult jpg_autoClick(std::string_view jpeg, const std::filesystem::path& working_folder,
                            std::string_view stem, const DateTexts& fields, const ClockReading& now,
                            bool daily_jpeg, const ImageWriter& write) {
    // The monthly name comes from `fields`, not from `now`, so it names the month the caller's
    // date fields held before this call.
    const std::filesystem::path monthly =
        image_folder(working_folder) / monthly_jpeg_name(stem, fields.month, fields.year);
    // One encoding serves both files: they hold the same picture.
    write(monthly, jpeg);
    // The monthly file is the current name until a daily file replaces it. A throwing write leaves
    // this function before any result is returned.
    JpgAutoResult result{app::path_text(monthly), {monthly}};

    // Only minutes 11 to 58 qualify: a redraw at minute 5 or minute 59 writes the monthly file
    // alone.
    if (daily_jpeg && now.minute > 10 && now.minute < 59) {
        // The daily name follows the clock reading, so it can name a different day or month than
        // the monthly file just written.
        const DateTexts today = date_texts(now.year, now.month, now.day);
        const std::filesystem::path daily =
            image_folder(working_folder) /
            daily_jpeg_name(stem, today.year, today.month, today.day);
        write(daily, jpeg);
        result.current_jpeg_name = app::path_text(daily);
        result.written.push_back(daily);
    }
    // The error_code overload keeps a missing scratch bitmap, or one that cannot be removed, from
    // throwing.
    std::error_code ignored;
    std::filesystem::remove(working_folder / kScratchBitmapName, ignored);
    return result;
}

SavedJpeg save_jpg_ftpClick(const Canvas& upload, const std::filesystem::path& working_folder,
                            std::string_view current_jpeg_name) {
    return save_jpg_ftpClick(encode_jpeg(upload), working_folder, current_jpeg_name, write_image);
}

SavedJpeg save_jpg_ftpClick(std::string_view jpeg, const std::filesystem::path& working_folder,
                            std::string_view current_jpeg_name, const ImageWriter& write) {
    // Only the file-name part is kept, so a full path from jpg_autoClick such as "/w/img/a.jpg"
    // maps back into img/ as "a.jpg". A name ending in a separator yields an empty part and is
    // refused.
    const std::string_view name = file_name_part(current_jpeg_name);
    // "." and ".." would name img/ itself or its parent rather than a file.
    if (name.empty() || name == "." || name == "..")
        throw std::invalid_argument("No JPEG file name to save the upload image to");
    SavedJpeg saved{std::string(name), image_folder(working_folder) / std::string(name)};
    write(saved.written, jpeg);
    return saved;
}

SavedPng save_chart_png(const Canvas& screen, const std::filesystem::path& working_folder,
                        std::string_view stem, std::string_view month_box,
                        std::string_view year_box) {
    return save_chart_png(encode_png(screen), working_folder, stem, month_box, year_box,
                          write_image);
}

SavedPng save_chart_png(std::string_view png, const std::filesystem::path& working_folder,
                        std::string_view stem, std::string_view month_box,
                        std::string_view year_box, const ImageWriter& write) {
    SavedPng saved{chart_png_name(stem, month_box, year_box), {}};
    // The path is set after the braces because it needs the name member built just before.
    saved.written = image_folder(working_folder) / saved.current_png_name;
    write(saved.written, png);
    return saved;
}

}  // namespace skyquilt::chart
