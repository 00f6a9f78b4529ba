// A monthly count file written as its month's chart PNG and upload JPEG.
#include "core/chart/month_charts.hpp"

#include <system_error>

#include "core/chart/export.hpp"
#include "core/chart/tracer.hpp"
#include "core/data/monthly_file.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::chart {

// Reads the count file into a cleared matrix and draws both pictures with the current-month flag
// set, so the upload image is drawn too. It then writes the screen picture as the PNG and the
// upload picture through jpg_autoClick. The returned JPEG path is empty when jpg_autoClick lists
// no written file.
MonthChartsWritten write_month_charts(const MonthChartsRequest& request, const Font& font,
                                      const app::Observer& observer) {
    data::MonthMatrix matrix;
    matrix.clear();  // days the file does not hold stay without data
    data::read_monthly_file(request.count_file, matrix);

    ChartPictures pictures(font);
    const std::string& stem = observer.name_for_files;
    const std::string monthly_name = app::path_text(request.count_file.filename());
    const std::string jpeg_name = monthly_jpeg_name(stem, request.month_text, request.year_text);
    // today_month is std::stoi of the month text, so "03" gives 3; a text without leading digits
    // makes std::stoi throw. scale_max is data::cherchmax of the matrix just read.
    const ChartInputs inputs{.matrix = matrix,
                             .scale_max = data::cherchmax(matrix),
                             .current_month = true,
                             .today_day = request.day,
                             .today_month = std::stoi(request.month_text),
                             .today_year = request.year_text,
                             .observer = observer,
                             .monthly_file_name = monthly_name,
                             .jpeg_file_name = jpeg_name,
                             .web_host = request.web_host};
    tracer(inputs, font, pictures);

    const SavedPng png = save_chart_png(pictures.screen, request.working_folder, stem,
                                        request.month_text, request.year_text);
    const JpgAutoResult jpeg =
        jpg_autoClick(pictures.upload, request.working_folder, stem,
                      {"", request.month_text, request.year_text}, {}, false);
    return {png.written, jpeg.written.empty() ? std::filesystem::path() : jpeg.written.front()};
}

// A picture whose time cannot be read, for instance because it is missing, counts as outdated.
// Otherwise the picture is outdated only when the count file is strictly newer, so equal times
// keep it. The second call overwrites ec, so only its own failure is tested.
bool chart_outdated(const std::filesystem::path& picture, const std::filesystem::path& count_file) {
    std::error_code ec;
    const auto drawn = std::filesystem::last_write_time(picture, ec);
    if (ec) return true;
    const auto counted = std::filesystem::last_write_time(count_file, ec);
    // A count file that cannot be looked at is read (and reported) by the drawing.
    return ec || drawn < counted;
}

}  // namespace skyquilt::chart
