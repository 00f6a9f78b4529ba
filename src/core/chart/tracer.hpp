// The two Skyquilt pictures: the on-screen chart (371 x 251) and the upload image (700 x 220).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/chart/canvas.hpp"
#include "core/chart/font.hpp"
#include "core/data/month_matrix.hpp"
#include "core/station/observer.hpp"

namespace skyquilt::chart {

inline constexpr int kScreenWidth = 371;
inline constexpr int kScreenHeight = 251;
inline constexpr int kUploadWidth = 700;
inline constexpr int kUploadHeight = 220;

// Colour of the station labels of the upload image: the desktop-background colour of the
// classic Windows scheme, standing in for that system colour.
inline constexpr Rgb kStationLabelColour{58, 110, 165};
// Placeholder for the network web site's host name ending the upload image's title; the
// deployment sets its own (a setting passed in ChartInputs::web_host).
inline constexpr std::string_view kDefaultWebHost = "vesk.example.org";

// Everything one redraw reads; nothing is kept between redraws.
// Build it with designated initialisers: ChartInputs in{.matrix = m, .scale_max = ..., ...}.
struct ChartInputs {
    const data::MonthMatrix& matrix;
    std::int32_t scale_max;         // the count drawn as full red (-1 before the first load)
    bool current_month;             // the current-month flag: only then is the upload image drawn
    int today_day;                  // 1-31: the histogram's day and caption
    int today_month;                // 1-12: the caption's month name
    std::string_view today_year;    // four-digit year text of the caption
    const app::Observer& observer;  // station block of the upload image
    std::string_view monthly_file_name;  // names without folder, for the upload label
    std::string_view jpeg_file_name;
    std::string_view web_host;  // ends the title, e.g. kDefaultWebHost
};

struct ChartPictures {
    // The pictures as start-up leaves them: the upload image white; the on-screen chart white
    // with its day and hour captions and the scale captions of `scale_max` (-1 at start-up).
    explicit ChartPictures(const Font& font, std::int32_t scale_max = -1);

    Canvas screen;              // `colorimg`, kScreenWidth x kScreenHeight
    Canvas upload;              // `ftp_img`, kUploadWidth x kUploadHeight
    bool upload_drawn = false;  // whether the last tracer call redrew the upload image
    std::string upload_label;   // text of `ftp_file`, set whenever the upload image is drawn
};

// Redraws the on-screen chart (scale numbers, cells, legend; the captions stay as they are)
// and, while inputs.current_month is set, the whole upload image. The caller runs
// jpg_autoClick (export.hpp) afterwards, as every redraw must end with it.
void tracer(const ChartInputs& inputs, const Font& font, ChartPictures& pictures);

// The pieces, for the window and the tests.
void draw_screen_captions(Canvas& screen, const Font& font, std::int32_t scale_max);
void draw_screen_chart(Canvas& screen, const Font& font, const data::MonthMatrix& matrix,
                       std::int32_t scale_max);
void draw_upload_image(Canvas& upload, const Font& font, const ChartInputs& inputs);

// One line of the upload image's station block: the caption drawn at (x, y) in the label
// colour, and its value, drawn in black on a white box from value_x (the layout's place).
struct StationLabel {
    int x, y;
    std::string_view label;
    int value_x;
    std::string (*value)(const app::Observer&);
};
std::span<const StationLabel> station_labels();
// Where the value of `label` is drawn with `font`: the layout's place, or further right when
// a caption of its column would otherwise end under the values, so that every caption and
// its colon show whole whatever the font setting.
int station_value_x(const Font& font, const StationLabel& label);

// rnd(M / 2), ties to even: the middle number of both scales.
std::int64_t half_scale(std::int32_t scale_max);
// "007°1530 East": trimmed degrees, "°" (byte 0xB0), trimmed minutes and seconds, hemisphere.
std::string longitude_text(const app::Observer& observer);
std::string latitude_text(const app::Observer& observer);
// "Files ready to Upload on VESK server : <monthly> and <jpeg>"
std::string upload_files_label(std::string_view monthly_file_name, std::string_view jpeg_file_name);

}  // namespace skyquilt::chart
