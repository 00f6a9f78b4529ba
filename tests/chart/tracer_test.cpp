// The two chart pictures, pixel by pixel where their layout is fixed.
#include "core/chart/tracer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/chart/count_colour.hpp"

namespace skyquilt::chart {
namespace {

// The int32 extremes, used below as counts and as scale maxima. The expected outputs for them are
// exact: half of kMin is printed as -1073741824, and a count of 1 under a kMax maximum draws no
// bar pixel.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// The upload checks place everything at kX0 plus a fixed offset. Day 1's cell starts at 385 + 14 +
// 8 = 407, which is the ground's left column. The legend starts at 385 + 272 = 657.
constexpr int kX0 = 385;  // left of the upload image's chart block

// One font is loaded once and shared by the pictures and by every reference text drawn alone.
// Pixel-for-pixel region comparisons hold only because both sides use the same glyphs.
const Font& font() {
    static const Font loaded;
    return loaded;
}

app::Observer station() {
    app::Observer o;
    o.first_name = "Jean";
    o.name = "Dupont";
    o.country = "France";
    o.city = "Besan\xE7on";
    // The padding is deliberate. station_texts expects "006°0128 East" from these fields, so the
    // spaces around the degrees, seconds and sign are dropped, and a longitude sign of minus reads
    // East.
    o.lon_deg = " 006 ", o.lon_min = "01", o.lon_sec = "28 ", o.lon_sign = " - ";
    o.lat_deg = "047", o.lat_min = "14", o.lat_sec = "33", o.lat_sign = "+";
    o.frequency = "143.050 MHz";
    o.antenna = "Yagi";
    o.azimuth = "210";
    o.elevation = "15";
    return o;
}

// One redraw's inputs, with a fixture-owned matrix and observer.
struct Redraw {
    data::MonthMatrix matrix{};
    app::Observer observer = station();
    std::int32_t scale_max = 40;
    // With current_month true, each draw also paints the upload image and sets upload_drawn.
    bool current_month = true;
    // Day 7 of month 3 in 2021 gives the histogram caption " March 7 2021 ". It is also the matrix
    // row that the histogram tests fill.
    int day = 7;
    int month = 3;
    std::string year = "2021";
    std::string web_host = "vesk.example.org";

    // Built afresh from the fields on every call. A test can change scale_max or current_month
    // between two tracer calls on the same ChartPictures.
    ChartInputs inputs() const {
        return {.matrix = matrix,
                .scale_max = scale_max,
                .current_month = current_month,
                .today_day = day,
                .today_month = month,
                .today_year = year,
                .observer = observer,
                .monthly_file_name = "Dupont_032021vesk.TXT",
                .jpeg_file_name = "Dupont_032021.jpg",
                .web_host = web_host};
    }
    // Each call starts from new start-up pictures, so nothing from an earlier redraw carries over.
    // Tests that need leftover state call tracer themselves on one ChartPictures.
    ChartPictures draw() const {
        ChartPictures pictures(font());
        tracer(inputs(), font(), pictures);
        return pictures;
    }
};

// A text drawn alone on a white picture of the same size, for comparing a region.
Canvas text_alone(int w, int h, int x, int y, std::string_view text, Rgb colour = kBlack) {
    // The text is drawn with a white background, as on the chart. A matching region then proves
    // the chart shows exactly this text there, with nothing left underneath it.
    Canvas c(w, h, kWhite);
    font().draw(c, x, y, text, colour, kWhite);
    return c;
}

// Empty string when the region is the same in both, else the first difference.
std::string region_difference(const Canvas& a, const Canvas& b, int x1, int y1, int x2, int y2) {
    // The region is half-open, x1..x2-1 by y1..y2-1. Pixels are scanned row by row and the scan
    // stops at the first mismatch.
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    // Callers compare with "", so a failing EXPECT prints the coordinates of the first differing
    // pixel.
    return "";
}

// Checks a step x step cell at (x, y): black border, interior of `inside`.
void expect_cell(const Canvas& c, int x, int y, int step, Rgb inside, const std::string& what) {
    // The four edges of the square. For step 10 at x = 15, the columns 15 and 24 and the matching
    // rows are black. ASSERT leaves this helper at the first bad pixel.
    for (int i = 0; i < step; ++i) {
        ASSERT_EQ(c.pixel(x + i, y), kBlack) << what;
        ASSERT_EQ(c.pixel(x + i, y + step - 1), kBlack) << what;
        ASSERT_EQ(c.pixel(x, y + i), kBlack) << what;
        ASSERT_EQ(c.pixel(x + step - 1, y + i), kBlack) << what;
    }
    // Only the interior is checked, which is offsets 1 to step-2 in each direction: 8 by 8 pixels
    // for step 10.
    for (int yy = y + 1; yy < y + step - 1; ++yy)
        for (int xx = x + 1; xx < x + step - 1; ++xx) ASSERT_EQ(c.pixel(xx, yy), inside) << what;
}

// A month holding every kind of count: none, zero, small, at and above the maximum, negative.
data::MonthMatrix varied_month() {
    data::MonthMatrix m;
    // Values on either side of 40, the default scale maximum, plus zero, negatives and the int32
    // extremes.
    const std::int32_t values[] = {-1, 0, 1, 13, 14, 26, 27, 39, 40, 41, 1000, -5, kMax, kMin};
    int i = 0;
    for (int d = 1; d <= data::kDays; ++d)
        for (int h = 0; h < data::kHours; ++h) m.at(d, h) = values[(i++) % std::size(values)];
    return m;
}

TEST(ScreenChart, cells_and_legend_show_count_colour_inside_black_borders) {
    Redraw r;
    r.matrix = varied_month();
    const Canvas& screen = r.draw().screen;
    // Day d's cell starts at x = 5 + 10d and hour h's at y = 10 + 10h. Day 1 starts at x 15, and
    // hour 23 ends at y 249.
    for (int d = 1; d <= data::kDays; ++d)
        for (int h = 0; h < data::kHours; ++h)
            expect_cell(screen, 5 + 10 * d, 10 + 10 * h, 10,
                        count_colour(r.matrix.at(d, h), r.scale_max),
                        "day " + std::to_string(d) + " hour " + std::to_string(h));
    for (int h = 0; h < data::kHours; ++h) {
        // The legend is 9 wide: columns 330 to 338.
        const Rgb inside = count_colour(h, 23);
        EXPECT_EQ(screen.pixel(330, 15 + 10 * h), kBlack);
        EXPECT_EQ(screen.pixel(338, 15 + 10 * h), kBlack);
        for (int x = 331; x <= 337; ++x) EXPECT_EQ(screen.pixel(x, 15 + 10 * h), inside) << h;
        // Column 339 is white, so the legend stops at 338.
        EXPECT_EQ(screen.pixel(339, 15 + 10 * h), kWhite);
    }
    EXPECT_EQ(screen.pixel(325, 100), kWhite);  // between the grid and the legend
    // This is the row just under hour 23's cell, whose last row is 10 + 230 + 9 = 249.
    EXPECT_EQ(screen.pixel(200, 250), kWhite);  // below hour 23
}

// Each case rounds half to even. 5 gives 2.5, printed 2; 7 gives 3.5, printed 4; 1 gives 0.5,
// printed 0; -1 gives -0.5, printed 0. kMax gives 1073741823.5, printed 1073741824.
TEST(ScreenChart, scale_numbers_show_the_maximum_and_its_half_rounded_to_even) {
    const struct {
        std::int32_t scale_max;
        const char* middle;
        const char* bottom;
    } cases[] = {{5, "2", "5"},
                 {7, "4", "7"},
                 {1, "0", "1"},
                 {-1, "0", "-1"},
                 {0, "0", "0"},
                 {3, "2", "3"},
                 {40, "20", "40"},
                 {kMax, "1073741824", "2147483647"},
                 {kMin, "-1073741824", "-2147483648"}};
    for (const auto& c : cases) {
        Redraw r;
        r.scale_max = c.scale_max;
        const Canvas& screen = r.draw().screen;
        const int h = font().line_height();
        // The top number is "0" for every maximum. The reference is 371 by 251 and compared over
        // columns 340 to 370, one line high.
        EXPECT_EQ(
            region_difference(screen, text_alone(371, 251, 340, 10, "0"), 340, 10, 371, 10 + h),
            "");
        EXPECT_EQ(region_difference(screen, text_alone(371, 251, 340, 128, c.middle), 340, 128, 371,
                                    128 + h),
                  "")
            << "scale maximum " << c.scale_max;
        EXPECT_EQ(region_difference(screen, text_alone(371, 251, 340, 238, c.bottom), 340, 238, 371,
                                    238 + h),
                  "")
            << "scale maximum " << c.scale_max;
    }
    // 2147483645 / 2 = 1073741822.5, so the even neighbour 1073741822 is kept rather than
    // 1073741823.
    EXPECT_EQ(half_scale(2147483645), 1073741822);  // .5 rounds to the even neighbour
}

TEST(ScreenChart, a_shorter_scale_number_leaves_no_digits_of_the_longer_one) {
    Redraw r;
    // The same pictures are drawn with "1000" and then with "5". The region check over columns 340
    // to 370 fails if any digit of 1000 is left beside the 5.
    ChartPictures pictures(font());
    r.scale_max = 1000;
    tracer(r.inputs(), font(), pictures);
    r.scale_max = 5;
    tracer(r.inputs(), font(), pictures);
    const int h = font().line_height();
    EXPECT_EQ(region_difference(pictures.screen, text_alone(371, 251, 340, 238, "5"), 340, 238, 371,
                                238 + h),
              "");
}

TEST(ScreenChart, captions_drawn_at_start_up_stay_and_redraws_do_not_touch_them) {
    ChartPictures pictures(font(), -1);
    // A copy of the screen as the constructor leaves it, taken before any tracer call.
    const Canvas start = pictures.screen;
    // Day and hour captions are there: "UT" at (-1, 40), "23" at (1, 238).
    const Canvas ut = text_alone(371, 251, -1, 40, "UT");
    // "UT" is drawn from x -1, so the comparison starts at column 0.
    EXPECT_EQ(region_difference(start, ut, 0, 40, 14, 52), "");
    Redraw r;
    r.matrix = varied_month();
    tracer(r.inputs(), font(), pictures);
    // The strip left of the grid (columns 0 to 14) and the rows above it (0 to 9) must come out of
    // a full redraw unchanged.
    EXPECT_EQ(region_difference(start, pictures.screen, 0, 0, 15, 251), "");   // hour captions
    EXPECT_EQ(region_difference(start, pictures.screen, 15, 0, 325, 10), "");  // day captions
}

TEST(UploadImage, cells_ground_and_legend_are_placed_to_the_pixel) {
    Redraw r;
    r.matrix = varied_month();
    const Canvas& up = r.draw().upload;
    // Upload cells are 8 pixels wide. Day d starts at x = 385 + 14 + 8d and hour h at y = 15 + 8h,
    // so day 31 ends at column 654.
    for (int d = 1; d <= data::kDays; ++d)
        for (int h = 0; h < data::kHours; ++h)
            expect_cell(up, kX0 + 14 + 8 * d, 15 + 8 * h, 8,
                        count_colour(r.matrix.at(d, h), r.scale_max),
                        "day " + std::to_string(d) + " hour " + std::to_string(h));
    for (int h = 0; h < data::kHours; ++h)
        expect_cell(up, kX0 + 272, 15 + 8 * h, 8, count_colour(h, 23),
                    "legend " + std::to_string(h));
    // Black ground (407, 15)-(655, 207): its left columns and bottom row show beside the cells.
    for (int y = 15; y < 207; ++y) {
        // Column 407 and column 654 are black on every row, and column 655 is white: the block
        // ends at 654.
        EXPECT_EQ(up.pixel(kX0 + 22, y), kBlack);
        EXPECT_EQ(up.pixel(kX0 + 269, y), kBlack);
        EXPECT_EQ(up.pixel(kX0 + 270, y), kWhite);
    }
    // Row 206 is the ground's last row, under hour 23. Row 14 above hour 0 is outside the ground.
    EXPECT_EQ(up.pixel(500, 206), kBlack);
    EXPECT_EQ(up.pixel(500, 14), kWhite);
}

TEST(UploadImage, is_drawn_only_for_the_current_month) {
    Redraw r;
    ChartPictures pictures(font());
    tracer(r.inputs(), font(), pictures);
    EXPECT_TRUE(pictures.upload_drawn);
    EXPECT_EQ(pictures.upload_label,
              "Files ready to Upload on VESK server : Dupont_032021vesk.TXT and Dupont_032021.jpg");
    const Canvas before_upload = pictures.upload;
    const Canvas before_screen = pictures.screen;
    // The second redraw has a new matrix and is not the current month. The screen must change
    // while the upload image and its pixels stay as they were.
    r.current_month = false;
    r.matrix = varied_month();
    tracer(r.inputs(), font(), pictures);
    EXPECT_FALSE(pictures.upload_drawn);
    EXPECT_EQ(pictures.upload, before_upload);
    EXPECT_NE(pictures.screen, before_screen);
}

TEST(UploadImage, station_texts) {
    app::Observer o = station();
    // The literal is split so that the \xB0 escape does not take the following digits as more
    // hexadecimal.
    EXPECT_EQ(longitude_text(o),
              "006\xB0"
              "0128 East");
    EXPECT_EQ(latitude_text(o),
              "047\xB0"
              "1433 North");
    o.lon_sign = "+";
    o.lat_sign = " - ";
    EXPECT_EQ(longitude_text(o),
              "006\xB0"
              "0128 West");
    EXPECT_EQ(latitude_text(o),
              "047\xB0"
              "1433 South");
    // An empty sign reads West for longitude and North for latitude. Only a minus, once trimmed,
    // gives East or South.
    o.lon_sign = "";
    o.lat_sign = "";
    EXPECT_EQ(longitude_text(o),
              "006\xB0"
              "0128 West");
    EXPECT_EQ(latitude_text(o),
              "047\xB0"
              "1433 North");
}

// The histogram column of hour h: blue from `top` down to row 204, not blue above.
void expect_bar(const Canvas& up, int h, int top) {
    // Hour h's bar fills columns 121 + 10h to 128 + 10h. Row 205 is the frame's bottom, so a bar's
    // lowest row is 204.
    for (int x = 121 + 10 * h; x <= 128 + 10 * h; ++x) {
        for (int y = top; y <= 204; ++y)
            ASSERT_EQ(up.pixel(x, y), kBlue) << "hour " << h << " y " << y;
        ASSERT_NE(up.pixel(x, top - 1), kBlue) << "hour " << h << " rises above " << top;
        ASSERT_EQ(up.pixel(x, 205), kBlack) << "frame bottom under hour " << h;
    }
}

void expect_no_bar(const Canvas& up, int h) {
    // Rows 111 to 204 are the whole inside of the frame above its bottom edge.
    for (int x = 121 + 10 * h; x <= 128 + 10 * h; ++x)
        for (int y = 111; y <= 204; ++y) ASSERT_NE(up.pixel(x, y), kBlue) << "hour " << h;
}

TEST(Histogram, bars_rise_to_their_rounded_heights) {
    struct Bar {
        int hour;
        std::int32_t count;
        // A negative top means the count must leave its column without any blue.
        int top;  // -1: no bar
    };
    const struct {
        const char* name;
        std::vector<Bar> bars;
    } cases[] = {
        // m = 20, scale 4.25: 10 -> 205 - 42.5 = 162.5 -> 162 (half to even).
        {"m 20",
         {{0, 10, 162},
          {1, 20, 120},
          {2, 5, 184},
          {3, 3, 192},
          {4, 0, -1},
          {5, -1, -1},
          {6, -7, -1},
          {23, 1, 201}}},
        // m = 170, scale 0.5: 83 -> 205 - 41.5 = 163.5 -> 164.
        {"m 170", {{10, 83, 164}, {11, 170, 120}, {12, 1, 204}}},
        // A huge maximum: its own bar is still exactly 85 high; a count of 1 gets no pixel.
        {"m huge", {{2, kMax, 120}, {3, 1, -1}, {4, kMin, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Redraw r;
        // Cleared so that only the listed hours hold counts on day 7.
        r.matrix.clear();
        for (const Bar& b : c.bars) r.matrix.at(r.day, b.hour) = b.count;
        const Canvas& up = r.draw().upload;
        for (const Bar& b : c.bars) {
            if (b.top < 0)
                expect_no_bar(up, b.hour);
            else
                expect_bar(up, b.hour, b.top);
        }
    }
}

TEST(Histogram, dashed_line_reaches_the_first_hour_of_the_day_maximum) {
    const struct {
        const char* name;
        std::vector<std::pair<int, std::int32_t>> counts;
        // The dash period is 6 pixels from x 118: 3 black, 3 not. For hour 23, whose bar starts at
        // 351, the last black pixel is 348, because 348 - 118 = 230 and 230 % 6 = 2.
        int last_dash_end;  // last black pixel of the dashes
        const char* label;
    } cases[] = {
        {"maximum at hours 3 and 9", {{3, 50}, {9, 50}, {5, 10}}, 150, "50"},
        {"maximum at hour 0", {{0, 7}}, 120, "7"},
        {"nothing above 0", {{2, 0}, {3, -1}}, 120, "1"},
        {"maximum at hour 23", {{23, 12}}, 348, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Redraw r;
        r.matrix.clear();
        for (auto [hour, count] : c.counts) r.matrix.at(r.day, hour) = count;
        const Canvas& up = r.draw().upload;
        for (int x = 118; x <= c.last_dash_end; ++x)
            EXPECT_EQ(up.pixel(x, 120) == kBlack, (x - 118) % 6 < 3) << "x " << x;
        for (int x = c.last_dash_end + 1; x < 365; ++x)
            EXPECT_NE(up.pixel(x, 120), kBlack) << "x " << x;
        const int n = static_cast<int>(std::string(c.label).size());
        // The label is right-aligned at 8 pixels per character. "50" starts at 120 - 16 = 104 and
        // is compared up to column 117.
        const Canvas label = text_alone(700, 220, 120 - 8 * n, 110, c.label);
        EXPECT_EQ(region_difference(up, label, 120 - 8 * n, 110, 118, 110 + font().line_height()),
                  "");
    }
}

TEST(Histogram, frame_ticks_and_caption) {
    Redraw r;
    r.matrix.clear();
    const Canvas& up = r.draw().upload;
    // Frame (120, 110)-(366, 206): black border, white inside.
    for (int y = 118; y < 206; ++y) {
        EXPECT_EQ(up.pixel(120, y), kBlack);
        EXPECT_EQ(up.pixel(365, y), kBlack);
        EXPECT_EQ(up.pixel(366, y), kWhite);
    }
    for (int x = 120; x < 366; ++x) EXPECT_EQ(up.pixel(x, 205), kBlack);
    EXPECT_EQ(up.pixel(240, 160), kWhite);
    // Ticks under the frame, two pixels from row 206; the "0" label's box covers the first.
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(up.pixel(115 + 10 * i, 206), kBlack) << "tick " << i;
    EXPECT_EQ(up.pixel(118, 206), kWhite);
    // Caption " March 7 2021 " in green at (200, 105), over the frame's top edge.
    const std::string caption = " March 7 2021 ";
    const Canvas alone = text_alone(700, 220, 200, 105, caption, kGreen);
    EXPECT_EQ(region_difference(up, alone, 200, 105, 200 + font().text_width(caption),
                                105 + font().line_height()),
              "");
    // The frame's top row stays black on both sides of the caption's box.
    EXPECT_EQ(up.pixel(199, 110), kBlack);
    EXPECT_EQ(up.pixel(201 + font().text_width(caption), 110), kBlack);
}

TEST(Tracer, bad_input_draws_without_fault) {
    const std::string long_text(100000, 'X');
    std::string high_bytes;
    for (int b = 0x80; b <= 0xFF; ++b) high_bytes += static_cast<char>(b);
    const std::int32_t scales[] = {0, -1, kMax, kMin, 1};
    const int days[] = {0, 1, 31, 32, -5};
    const int months[] = {0, 1, 12, 13};
    for (std::int32_t scale : scales) {
        for (int day : days) {
            SCOPED_TRACE("scale " + std::to_string(scale) + " day " + std::to_string(day));
            Redraw r;
            r.matrix = varied_month();
            r.scale_max = scale;
            r.day = day;
            // The month follows the day. Day 0 maps to 5 % 4 = 1, giving month 1; day 1 gives 12;
            // day 31 gives 36 % 4 = 0, giving month 0; -5 gives month 0.
            r.month = months[static_cast<std::size_t>(day + 5) % std::size(months)];
            r.year = day == 1 ? long_text : high_bytes;
            r.web_host = day == 31 ? long_text : "";
            app::Observer& o = r.observer;
            for (std::string* field :
                 {&o.first_name, &o.name, &o.country, &o.city, &o.lon_deg, &o.lon_min, &o.lon_sec,
                  &o.lat_deg, &o.frequency, &o.antenna, &o.azimuth, &o.elevation, &o.preamp,
                  &o.receiver, &o.method, &o.remarks})
                *field = day == 31 ? long_text : day == 0 ? "" : high_bytes;
            // Only fixed picture sizes and the colour below are checked. Each of the 25
            // combinations must simply draw.
            const ChartPictures pictures = r.draw();
            EXPECT_EQ(pictures.screen.width(), kScreenWidth);
            EXPECT_EQ(pictures.upload.height(), kUploadHeight);
            // Scale 0 or below: every count of 0 or more is red.
            if (scale <= 0) {
                // Day 1 hour 1 holds values[1] = 0. This is an interior pixel of its cell, at (19,
                // 24).
                EXPECT_EQ(pictures.screen.pixel(5 + 10 * 1 + 4, 10 + 10 * 1 + 4), kRed);
            }
        }
    }
}

// Pixels of exactly the station labels' colour: the fully covered pixels of their letters.
int label_pixels(const Canvas& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == kStationLabelColour;
    return n;
}

TEST(UploadImage, every_station_label_shows_whole_beside_its_value) {
    // The values are drawn on white boxes at fixed places: a label wider than its room loses
    // its end (the colon first) under the value.
    for (const StationLabel& l : station_labels()) {
        // The label must end left of where its value is drawn, whatever the font's widths.
        EXPECT_LT(l.x + font().text_width(l.label), station_value_x(font(), l))
            << "\"" << l.label << "\" in " << font().family();
        EXPECT_GE(station_value_x(font(), l), l.value_x);
    }
    // A font narrow enough for the layout keeps its places.
    const Font narrow("DejaVu Sans", 7.0);
    for (const StationLabel& l : station_labels())
        EXPECT_EQ(station_value_x(narrow, l), l.value_x) << l.label;

    // Every field filled, so every value box is drawn: the labels' pixels are those of the
    // labels drawn alone.
    Redraw filled;
    app::Observer& o = filled.observer;
    // station() leaves these four fields empty. Filling them makes every value box appear in the
    // picture.
    o.preamp = "MGF1302";
    o.receiver = "FT-817";
    o.method = "HROFFT";
    o.remarks = "PC";
    const Canvas& up = filled.draw().upload;
    Canvas labels_alone(up.width(), up.height(), kWhite);
    for (const StationLabel& l : station_labels())
        font().draw(labels_alone, l.x, l.y, l.label, kStationLabelColour, kWhite);
    // More than 100 pixels guards the equality below against two empty counts.
    ASSERT_GT(label_pixels(labels_alone), 100);
    // Equal counts mean that no value box covers a label pixel and that nothing else in the image
    // has this colour.
    EXPECT_EQ(label_pixels(up), label_pixels(labels_alone));
}

}  // namespace
}  // namespace skyquilt::chart
