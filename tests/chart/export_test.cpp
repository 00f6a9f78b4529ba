// The chart's image files: decoded back with the real codecs, named as the network expects,
// written whole or not at all.
#include "core/chart/export.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "chart/image_files.hpp"
#include "core/chart/count_colour.hpp"
#include "core/chart/tracer.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::chart {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// One Font is shared by every test, loaded on first use as a function-local static.
const Font& font() {
    static const Font loaded;
    return loaded;
}

// Both pictures of a month with some busy hours.
const ChartPictures& pictures() {
    // Drawn once on first call and shared by all tests. Days 21 onward are -1 (no data); the
    // others take (d * 7 + h * 3) % 45, which stays in 0 to 44 to match scale_max 44. For example,
    // day 2 at hour 1 gives 17.
    static const ChartPictures drawn = [] {
        data::MonthMatrix matrix;
        for (int d = 1; d <= data::kDays; ++d)
            for (int h = 0; h < data::kHours; ++h)
                matrix.at(d, h) = d > 20 ? -1 : (d * 7 + h * 3) % 45;
        app::Observer observer;
        observer.first_name = "Jean";
        observer.name = "Dupont";
        ChartPictures p(font());
        // The same call fills both pictures the tests use: `upload` for the JPEG files and
        // `screen` for the PNG.
        tracer({.matrix = matrix,
                .scale_max = 44,
                .current_month = true,
                .today_day = 12,
                .today_month = 3,
                .today_year = "2021",
                .observer = observer,
                .monthly_file_name = "m",
                .jpeg_file_name = "j",
                .web_host = kDefaultWebHost},
               font(), p);
        return p;
    }();
    return drawn;
}

// A working folder with its img sub-folder.
struct Workdir {
    // `dir` is declared before `img`, so it is built first and `img` can be derived from it. The
    // constructor creates img because the exporters write into it.
    TempDir dir;
    std::filesystem::path img = dir / "img";
    Workdir() { std::filesystem::create_directory(img); }
};

TEST(JpegExport, decodes_back_as_a_baseline_colour_picture_of_quality_90) {
    const Canvas& upload = pictures().upload;
    const std::string bytes = encode_jpeg(upload);
    const auto markers = testing::jpeg_markers(bytes);
    // SOF0 marks a baseline frame; 0xC1 extended, 0xC2 progressive, 0xC3 lossless and 0xC9/0xCA
    // arithmetic-coded frames must all be absent.
    EXPECT_TRUE(markers.count(0xC0)) << "baseline frame (SOF0)";
    for (int other : {0xC1, 0xC2, 0xC3, 0xC9, 0xCA}) EXPECT_FALSE(markers.count(other)) << other;

    const testing::DecodedJpeg jpeg = testing::decode_jpeg(bytes);
    EXPECT_EQ(jpeg.pixels.width(), 700);
    EXPECT_EQ(jpeg.pixels.height(), 220);
    EXPECT_EQ(jpeg.components, 3);
    // The decoded quantisation tables equal those libjpeg builds for quality 90, so the file was
    // encoded at that quality.
    EXPECT_EQ(jpeg.quant[0], testing::libjpeg_quality_table(0, 90));
    EXPECT_EQ(jpeg.quant[1], testing::libjpeg_quality_table(1, 90));
    EXPECT_EQ(jpeg.h_samp, (std::array<int, 3>{1, 1, 1}));  // full-resolution colour
    EXPECT_EQ(jpeg.v_samp, (std::array<int, 3>{1, 1, 1}));

    // Same picture, up to the lossy coding: every channel close on average, cells near exact.
    long long total = 0;
    // Mean absolute difference over every byte of every channel; it must stay under 3 levels out
    // of 255.
    for (std::size_t i = 0; i < upload.byte_count(); ++i)
        total += std::abs(int(upload.data()[i]) - int(jpeg.pixels.data()[i]));
    EXPECT_LT(double(total) / double(upload.byte_count()), 3.0);
    // A cell's 6 x 6 inside keeps its colour on average (the black border rings a little).
    const int x0 = 385 + 14 + 8 * 5 + 1, y0 = 15 + 8 * 6 + 1;
    int sum[2][3] = {};
    for (int y = y0; y < y0 + 6; ++y)
        for (int x = x0; x < x0 + 6; ++x) {
            const Rgb a = upload.pixel(x, y), b = jpeg.pixels.pixel(x, y);
            sum[0][0] += a.r, sum[0][1] += a.g, sum[0][2] += a.b;
            sum[1][0] += b.r, sum[1][1] += b.g, sum[1][2] += b.b;
        }
    // Each channel's mean over the 36 pixels may drift by at most 8 levels.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[0][k] / 36.0, sum[1][k] / 36.0, 8.0) << k;
}

TEST(PngExport, decodes_back_to_the_same_pixels) {
    const Canvas& screen = pictures().screen;
    const testing::DecodedPng png = testing::decode_png(encode_png(screen));
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, 2);  // truecolour, no alpha
    EXPECT_EQ(png.pixels, screen);
    // Reusing an output buffer that held something else gives the same file.
    std::string reused(100000, 'x');
    encode_png(screen, reused);
    EXPECT_EQ(reused, encode_png(screen));
    // The same buffer then goes through the JPEG overload, checking that it also drops the PNG
    // bytes left in it.
    encode_jpeg(screen, reused);
    EXPECT_EQ(reused, encode_jpeg(screen));
}

TEST(JpgAuto, writes_the_monthly_jpeg_and_the_daily_one_in_minutes_11_to_58) {
    // The daily file is written only when `daily` is set and the minute is in 11 to 58. Both ends
    // are included, while 10, 59 and 0 fall outside; with `daily` off, minute 30 still writes only
    // the monthly file.
    const struct {
        int minute;
        bool daily;
        bool daily_written;
    } cases[] = {{30, true, true},  {11, true, true}, {58, true, true},  {10, true, false},
                 {59, true, false}, {0, true, false}, {30, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("minute " + std::to_string(c.minute) + (c.daily ? " daily" : ""));
        Workdir wd;
        // The clock reads 14:minute on 7 March 2021. The monthly name takes the form
        // name_MMYYYY.jpg and the daily one name_YYYYMMDD.jpg.
        const JpgAutoResult result =
            jpg_autoClick(pictures().upload, wd.dir.path(), "obs_one", date_texts(2021, 3, 7),
                          ClockReading{2021, 3, 7, 14, c.minute}, c.daily);
        const auto monthly = wd.img / "obs_one_032021.jpg";
        const auto daily = wd.img / "obs_one_20210307.jpg";
        EXPECT_TRUE(std::filesystem::exists(monthly));
        EXPECT_EQ(std::filesystem::exists(daily), c.daily_written);
        if (c.daily_written) {
            EXPECT_EQ(result.current_jpeg_name, daily.string());
            // When both are written, the monthly file comes first and the daily file becomes the
            // current name; the two files hold identical bytes.
            EXPECT_EQ(result.written, (std::vector{monthly, daily}));
            EXPECT_EQ(read_bytes(daily), read_bytes(monthly));
        } else {
            EXPECT_EQ(result.current_jpeg_name, monthly.string());
            EXPECT_EQ(result.written, (std::vector{monthly}));
        }
        EXPECT_EQ(testing::decode_jpeg(read_bytes(monthly)).pixels.width(), 700);
        // Only the images: no scratch bitmap, no temporary files left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wd.img), {}),
                  c.daily_written ? 2 : 1);
        // The scratch bitmap in the working folder must be gone after the call.
        EXPECT_FALSE(std::filesystem::exists(wd.dir / "tempo.bmp"));
    }
}

TEST(JpgAuto, daily_name_takes_the_clock_and_monthly_name_the_date_fields) {
    Workdir wd;
    // The date fields still say February; the clock has moved on to 1 March.
    const JpgAutoResult result = jpg_autoClick(pictures().upload, wd.dir.path(), "obs",
                                               date_texts(2021, 2, 28), {2021, 3, 1, 0, 12}, true);
    EXPECT_EQ(result.written.at(0), wd.img / "obs_022021.jpg");
    EXPECT_EQ(result.written.at(1), wd.img / "obs_20210301.jpg");
}

TEST(JpgAuto, removes_a_stale_scratch_bitmap) {
    Workdir wd;
    // A leftover scratch file is planted before a call with a default clock reading and no daily
    // image.
    write_bytes(wd.dir / "tempo.bmp", "BM old");
    jpg_autoClick(pictures().upload, wd.dir.path(), "obs", date_texts(2021, 3, 7), {}, false);
    EXPECT_FALSE(std::filesystem::exists(wd.dir / "tempo.bmp"));
}

TEST(SaveJpgFtp, writes_to_img_under_the_file_name_part_of_the_current_name) {
    Workdir wd;
    const std::string current = (wd.img / "obs_one_032021.jpg").string();
    // A full path as the current name yields the bare file name, and the image is written into img
    // under it.
    const SavedJpeg first = save_jpg_ftpClick(pictures().upload, wd.dir.path(), current);
    EXPECT_EQ(first.current_jpeg_name, "obs_one_032021.jpg");
    EXPECT_EQ(first.written, wd.img / "obs_one_032021.jpg");
    // Feeding that bare name back targets the same file.
    const SavedJpeg second =
        save_jpg_ftpClick(pictures().upload, wd.dir.path(), first.current_jpeg_name);
    EXPECT_EQ(second.written, first.written);
    // A backslash-separated path keeps only its last part, so a Windows-style current name still
    // lands in img.
    const SavedJpeg windows =
        save_jpg_ftpClick(pictures().upload, wd.dir.path(), "C:\\vesk\\img\\obs_20210307.jpg");
    EXPECT_EQ(windows.written, wd.img / "obs_20210307.jpg");
    // An empty name and "/x/.." (whose file-name part is "..") are both refused with
    // invalid_argument.
    EXPECT_THROW(save_jpg_ftpClick(pictures().upload, wd.dir.path(), ""), std::invalid_argument);
    EXPECT_THROW(save_jpg_ftpClick(pictures().upload, wd.dir.path(), "/x/.."),
                 std::invalid_argument);
}

TEST(SaveChartPng, names_the_file_from_the_month_and_year_boxes) {
    const struct {
        const char* month;
        const char* year;
        const char* name;
    } cases[] = {{"03", "2021", "obs_one_032021.png"}, {"Month", "Year", "obs_one_MonthYear.png"}};
    for (const auto& c : cases) {
        Workdir wd;
        const SavedPng saved =
            save_chart_png(pictures().screen, wd.dir.path(), "obs_one", c.month, c.year);
        EXPECT_EQ(saved.current_png_name, c.name);
        EXPECT_EQ(saved.written, wd.img / c.name);
        // The written PNG decodes back to exactly the screen pixels.
        EXPECT_EQ(testing::decode_png(read_bytes(saved.written)).pixels, pictures().screen);
    }
}

TEST(ImageNames, follow_the_network_pattern_and_refuse_path_separators) {
    EXPECT_EQ(monthly_jpeg_name("obs_one", "03", "2021"), "obs_one_032021.jpg");
    EXPECT_EQ(daily_jpeg_name("obs_one", "2021", "03", "07"), "obs_one_20210307.jpg");
    EXPECT_EQ(chart_png_name("obs_one", "03", "2021"), "obs_one_032021.png");
    // A '/' or '\' in any part is refused, whichever part carries it.
    EXPECT_THROW(monthly_jpeg_name("../../etc/x", "03", "2021"), std::invalid_argument);
    EXPECT_THROW(chart_png_name("obs", "0/3", "2021"), std::invalid_argument);
    EXPECT_THROW(daily_jpeg_name("obs", "2021", "03", "0\\7"), std::invalid_argument);
    // date_texts zero-pads the year to four digits and the month and day to two, so 987 becomes
    // "0987".
    const DateTexts t = date_texts(987, 3, 7);
    EXPECT_EQ(t.day, "07");
    EXPECT_EQ(t.month, "03");
    EXPECT_EQ(t.year, "0987");
}

TEST(ExportFailure, a_missing_img_folder_is_a_clear_error) {
    // The tree has no img folder, so the first write must fail.
    TempDir dir;  // no img sub-folder
    try {
        jpg_autoClick(pictures().upload, dir.path(), "obs", date_texts(2021, 3, 7), {}, false);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The error message must contain the full path of the file it could not write.
        EXPECT_NE(std::string(e.what()).find((dir / "img" / "obs_032021.jpg").string()),
                  std::string::npos)
            << e.what();
    }
    // A regular file named img stands where the folder should be; saving the PNG must also fail
    // with runtime_error.
    write_bytes(dir / "img", "a file where the folder should be");
    EXPECT_THROW(save_chart_png(pictures().screen, dir.path(), "obs", "03", "2021"),
                 std::runtime_error);
}

// Lowers the file size limit so that the next write stops part-way, as on a full disk.
class FileSizeLimit {
  public:
    // The constructor saves the current limits and ignores SIGXFSZ, whose default action ends the
    // process. With the signal ignored, a write past the limit fails with an error instead. Only
    // the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The destructor restores the saved limits and the previous handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    // Limits in force before construction, restored on destruction.
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(ExportFailure, a_write_that_stops_part_way_leaves_the_previous_image_whole) {
    Workdir wd;
    const auto monthly = wd.img / "obs_032021.jpg";
    const std::string previous = "previous JPEG bytes";
    // The existing image is written before the limit is lowered.
    write_bytes(monthly, previous);
    {
        // The braces end the limit before the checks below read and list the folder.
        FileSizeLimit limit(1000);  // the upload image's JPEG is far larger
        EXPECT_THROW(jpg_autoClick(pictures().upload, wd.dir.path(), "obs", date_texts(2021, 3, 7),
                                   {}, false),
                     std::runtime_error);
        EXPECT_THROW(save_jpg_ftpClick(pictures().upload, wd.dir.path(), monthly.string()),
                     std::runtime_error);
    }
    // Both failed writes leave the earlier image byte for byte unchanged.
    EXPECT_EQ(read_bytes(monthly), previous);
    // Only that one image remains in img.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(wd.img), {}), 1)
        << "no temporary file left behind";
}

}  // namespace
}  // namespace skyquilt::chart
