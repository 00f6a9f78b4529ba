// Drawing the on-screen chart and the upload image from the month count matrix.
#include "core/chart/tracer.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "core/chart/count_colour.hpp"
#include "core/text/trim.hpp"
#include "core/time/year_month.hpp"

namespace skyquilt::chart {

namespace {

constexpr std::string_view kDegree = "\xB0";  // Windows-1252 degree sign

// Upload image: left offset of the chart block, and the picture's bottom for the histogram.
constexpr int kX0 = 385;
constexpr int kHistogramBottom = kUploadHeight - 14;  // frame's bottom edge (206)
constexpr int kBarBase = kUploadHeight - 15;          // bars start here (205)
constexpr int kBarHeight = 85;                        // the day maximum's bar

// Each text sits on an opaque white box exactly as wide as itself, which hides what lay beneath
// but not anything reaching past its end.
void text(Canvas& canvas, const Font& font, int x, int y, std::string_view s, Rgb colour = kBlack) {
    font.draw(canvas, x, y, s, colour, kWhite);
}

// Cell (d, h) covers (x0 + step d, y0 + step h) to (x0 + step (d + 1), y0 + step (h + 1)).
void draw_cells(Canvas& canvas, const data::MonthMatrix& matrix, std::int32_t scale_max, int x0,
                int y0, int step) {
    // Columns start at x0 + step for day 1. With the upload's x0 = kX0 + 14 and step 8, day 1
    // begins at kX0 + 22, the left edge of the black backing rectangle.
    for (int d = 1; d <= data::kDays; ++d) {
        for (int h = 0; h < data::kHours; ++h) {
            const int x = x0 + step * d;
            const int y = y0 + step * h;
            // Each cell ends at the coordinate where its right and lower neighbours begin, so the
            // black outlines form a grid.
            canvas.rectangle(x, y, x + step, y + step, kBlack,
                             count_colour(matrix.at(d, h), scale_max));
        }
    }
}

// Captions keep their own x, while each value goes to station_value_x, which may move a whole
// column right for a wide font.
void draw_station(Canvas& canvas, const Font& font, const app::Observer& o) {
    for (const StationLabel& l : station_labels()) {
        text(canvas, font, l.x, l.y, l.label, kStationLabelColour);
        text(canvas, font, station_value_x(font, l), l.y, l.value(o));
    }
}

// Draws the axis captions, the three scale numbers at rows 13, 108 and 195, and the red title. It
// then draws the black backing, the cells and a legend whose swatches are coloured count_colour(h,
// 23), running from no count to full scale.
void draw_chart_block(Canvas& canvas, const Font& font, const ChartInputs& in) {
    const struct {
        int dx, y;
        std::string_view label;
    } labels[] = {{22, 0, "1   Days --->"}, {132, 0, "15"},  {260, 0, "31"},
                  {1, 13, "00h"},           {1, 35, " UT"},  {1, 60, "06h"},
                  {1, 108, "12h"},          {1, 155, "18h"}, {1, 195, "23h"}};
    for (const auto& l : labels) text(canvas, font, kX0 + l.dx, l.y, l.label);
    text(canvas, font, kX0 + 282, 13, "0");
    // For example, scale_max 1000 prints 500, and 5 prints 2, because 2.5 rounds to even.
    text(canvas, font, kX0 + 282, 108, std::to_string(half_scale(in.scale_max)));
    text(canvas, font, kX0 + 282, 195, std::to_string(in.scale_max));

    std::string title = " Skyquilt VESK Lab v 3.1 - ";
    title.append(in.web_host);
    text(canvas, font, kX0 + 30, 207, title, kRed);

    // With 31 days the cells end at kX0 + 14 + 8 * 32 = kX0 + 270, the backing's right edge.
    canvas.rectangle(kX0 + 22, 15, kX0 + 270, 207, kBlack, kBlack);
    draw_cells(canvas, in.matrix, in.scale_max, kX0 + 14, 15, 8);
    for (int h = 0; h < data::kHours; ++h)
        canvas.rectangle(kX0 + 272, 15 + 8 * h, kX0 + 280, 23 + 8 * h, kBlack, count_colour(h, 23));
}

// The frame runs from (120, 110) to (366, 206), and 26 ticks every 10 pixels, from x = 115 to 365,
// hang 2 pixels below it.
void draw_histogram(Canvas& canvas, const Font& font, const ChartInputs& in) {
    canvas.rectangle(120, 110, 366, kHistogramBottom, kBlack, kWhite);
    for (int i = 0; i <= 25; ++i)
        canvas.line(115 + 10 * i, kHistogramBottom, 115 + 10 * i, kHistogramBottom + 2, kBlack);

    std::string caption = " ";
    // A month outside 1..12 leaves the caption without a name rather than indexing past
    // kMonthNames.
    if (in.today_month >= 1 && in.today_month <= 12)
        caption.append(app::kMonthNames[static_cast<std::size_t>(in.today_month - 1)]);
    caption.append(" ").append(std::to_string(in.today_day)).append(" ");
    caption.append(in.today_year).append(" ");
    text(canvas, font, 200, 105, caption, kGreen);

    text(canvas, font, 3, 170, "Hourly count histogram", kBlue);
    text(canvas, font, 112, 200, "0");
    const struct {
        int x;
        std::string_view label;
    } hours[] = {{121, "0h"},  {160, "4h"},  {200, "8h"}, {240, "12h"},
                 {280, "16h"}, {320, "20h"}, {360, "24h"}};
    for (const auto& l : hours) text(canvas, font, l.x, 207, l.label);

    // Today's counts; a day outside the month has none.
    std::array<std::int32_t, data::kHours> day{};
    // Row d of cells is cells[d - 1]. A day that contains rejects leaves day all zeros, so no bars
    // are drawn.
    if (data::MonthMatrix::contains(in.today_day, 0)) day = in.matrix.cells[in.today_day - 1];
    std::int32_t m = 0;
    int k = 0;
    // The strict > keeps the first hour holding the maximum: counts {3, 7, 7} give k = 1.
    for (int h = 0; h < data::kHours; ++h) {
        if (day[h] > m) {
            m = day[h];
            k = h;
        }
    }
    // At least 1, so the scale below never divides by zero; an empty day labels its top "1".
    m = std::max(m, 1);

    // Draws dashes 3 pixels long every 6 pixels up to the peak hour's bar: with k = 2 they start
    // at 118, 124, 130 and 136.
    for (int x = 118; x <= 120 + 10 * k; x += 6) canvas.line(x, 120, x + 3, 120, kBlack);
    const std::string max_text = std::to_string(m);
    // Allows 8 pixels per digit left of the frame, so "250" starts at x = 96.
    text(canvas, font, 120 - 8 * static_cast<int>(max_text.size()), 110, max_text);

    // The day's maximum reaches exactly kBarHeight: with m = 170, a count of 34 is 17 pixels high.
    const double scale = static_cast<double>(kBarHeight) / m;
    for (int h = 0; h < data::kHours; ++h) {
        const double height = day[h] * scale;
        // Zero and negative counts draw no bar.
        if (height > 0) {
            // Ties round to even: 205 - 42.5 = 162.5 gives a top of 162.
            const auto top = static_cast<int>(round_half_even(kBarBase - height));
            canvas.rectangle(121 + 10 * h, kBarBase, 129 + 10 * h, top, kBlue, kBlue);
        }
    }
}

}  // namespace

// Examples: 7 gives 4, 5 gives 2, and the start-up -1 gives 0.
std::int64_t half_scale(std::int32_t scale_max) { return round_half_even(scale_max / 2.0); }

// Only a trimmed sign of "-" means East; any other sign, empty included, gives West.
std::string longitude_text(const app::Observer& o) {
    std::string s = text::trim(o.lon_deg);
    s.append(kDegree).append(text::trim(o.lon_min)).append(text::trim(o.lon_sec));
    s.append(text::trim(o.lon_sign) == "-" ? " East" : " West");
    return s;
}

// Only a trimmed sign of "-" means South; anything else gives North.
std::string latitude_text(const app::Observer& o) {
    std::string s = text::trim(o.lat_deg);
    s.append(kDegree).append(text::trim(o.lat_min)).append(text::trim(o.lat_sec));
    s.append(text::trim(o.lat_sign) == "-" ? " South" : " North");
    return s;
}

std::string upload_files_label(std::string_view monthly_file_name,
                               std::string_view jpeg_file_name) {
    std::string s = "Files ready to Upload on VESK server : ";
    s.append(monthly_file_name).append(" and ").append(jpeg_file_name);
    return s;
}

// Both canvases start white, but only the screen gets captions. The upload image stays blank until
// tracer draws a current month.
ChartPictures::ChartPictures(const Font& font, std::int32_t scale_max)
    : screen(kScreenWidth, kScreenHeight, kWhite), upload(kUploadWidth, kUploadHeight, kWhite) {
    draw_screen_captions(screen, font, scale_max);
}

// Runs once per ChartPictures. draw_screen_chart later rewrites only the numbers, so the captions
// are not redrawn. The negative coordinates rely on draw clipping to the canvas.
void draw_screen_captions(Canvas& screen, const Font& font, std::int32_t scale_max) {
    const struct {
        int x, y;
        std::string_view label;
    } captions[] = {{17, -2, "1   Days --->"},
                    {154, -2, "15"},
                    {314, -2, "31"},
                    {-1, 40, "UT"},
                    {1, 10, "0h"},
                    {1, 68, "6h"},
                    {1, 128, "12"},
                    {1, 188, "18"},
                    {1, 238, "23"}};
    for (const auto& c : captions) text(screen, font, c.x, c.y, c.label);
    text(screen, font, 340, 10, "0");
    text(screen, font, 340, 128, std::to_string(half_scale(scale_max)));
    text(screen, font, 340, 238, std::to_string(scale_max));
}

void draw_screen_chart(Canvas& screen, const Font& font, const data::MonthMatrix& matrix,
                       std::int32_t scale_max) {
    // A shorter number must not leave the tail of a longer one beside it ("5" over "1000"
    // would read "5000"): the band right of the legend is cleared before each number.
    const struct {
        int y;
        std::string value;
    } numbers[] = {
        {10, "0"}, {128, std::to_string(half_scale(scale_max))}, {238, std::to_string(scale_max)}};
    for (const auto& n : numbers) {
        // Clears from x = 340 to the canvas's right edge, one line_height tall.
        screen.fill_rect(340, n.y, screen.width(), n.y + font.line_height(), kWhite);
        text(screen, font, 340, n.y, n.value);
    }
    // With x0 = 5 and step 10, day 1 starts at x = 15, and the legend sits at 330..339 just right
    // of the cells.
    draw_cells(screen, matrix, scale_max, 5, 10, 10);
    for (int h = 0; h < data::kHours; ++h)
        screen.rectangle(330, 10 + 10 * h, 339, 20 + 10 * h, kBlack, count_colour(h, 23));
}

void draw_upload_image(Canvas& upload, const Font& font, const ChartInputs& in) {
    // The white outline and fill wipe the previous drawing, so nothing from an earlier month
    // survives.
    upload.rectangle(0, 0, upload.width(), upload.height(), kWhite, kWhite);
    draw_station(upload, font, in.observer);
    draw_chart_block(upload, font, in);
    draw_histogram(upload, font, in);
}

void tracer(const ChartInputs& inputs, const Font& font, ChartPictures& pictures) {
    draw_screen_chart(pictures.screen, font, inputs.matrix, inputs.scale_max);
    // Set before the early return, so a month that is not current reports no redraw and keeps the
    // previous upload image and label untouched.
    pictures.upload_drawn = inputs.current_month;
    if (!inputs.current_month) return;
    draw_upload_image(pictures.upload, font, inputs);
    pictures.upload_label = upload_files_label(inputs.monthly_file_name, inputs.jpeg_file_name);
}

std::span<const StationLabel> station_labels() {
    using O = const app::Observer&;
    // The table is built once. Its lambdas capture nothing, so each converts to the plain function
    // pointer that StationLabel holds. The latitude row's empty caption places it under Location.
    static const StationLabel labels[] = {
        {3, 0, "Observer   :", 60, [](O o) { return o.first_name + " " + o.name; }},
        {3, 15, "Country   :", 60, [](O o) { return o.country; }},
        {3, 30, "City      :", 60, [](O o) { return o.city; }},
        {203, 0, "Location  :", 260, [](O o) { return longitude_text(o); }},
        {203, 15, "", 260, [](O o) { return latitude_text(o); }},
        {203, 30, "Frequency :", 260, [](O o) { return o.frequency; }},
        {3, 45, "Antenna   :", 60,
         [](O o) {
             std::string antenna = o.antenna;
             antenna.append("       Az. : ").append(o.azimuth).append(kDegree);
             antenna.append("  El. : ").append(o.elevation).append(kDegree);
             return antenna;
         }},
        {3, 60, "RF preamp. :", 60, [](O o) { return o.preamp; }},
        {203, 60, "Receiver :", 260, [](O o) { return o.receiver; }},
        {3, 75, "Obs.Method :", 70, [](O o) { return o.method; }},
        {3, 90, "Computer  :", 60, [](O o) { return o.remarks; }}};
    return labels;
}

int station_value_x(const Font& font, const StationLabel& label) {
    // The layout's places suit the narrow interface font it was drawn for; with a wider font
    // the labels of a column need more room, and the column's values move right together.
    int shift = 0;
    // Each caption of the column reports how far its end, plus one pixel, passes its own value_x,
    // and the largest overshoot moves every value of the column. Starting at 0 means values never
    // move left: a caption 62 pixels wide at x = 3 with value_x 60 gives a shift of 6.
    for (const StationLabel& l : station_labels())
        if (l.x == label.x) shift = std::max(shift, l.x + font.text_width(l.label) + 1 - l.value_x);
    return label.value_x + shift;
}

}  // namespace skyquilt::chart
