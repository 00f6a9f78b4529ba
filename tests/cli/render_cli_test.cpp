// skyquilt-cli render, run as its own process on a month file in a temporary working folder.
#include <gtest/gtest.h>

#include <string>

#include "chart/image_files.hpp"
#include "cli/run_cli.hpp"
#include "core/chart/count_colour.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// A monthly count file whose day 7 is busy (hour h holds 2h + 1) and day 8 has one hour.
std::string busy_month() {
    std::string text = "mar";
    for (int h = 0; h < 24; ++h) text += (h < 10 ? "| 0" : "| ") + std::to_string(h) + "h";
    text += "|\r\n";
    for (int d = 1; d <= 31; ++d) {
        text += (d < 10 ? " 0" : " ") + std::to_string(d) + "|";
        for (int h = 0; h < 24; ++h) {
            const int v = d == 7 ? 2 * h + 1 : d == 8 && h == 3 ? 60 : -1;
            const std::string n = std::to_string(v);
            text += v < 0 ? "??? " : v < 10 ? " " + n + "  " : " " + n + " ";
            text += "|";
        }
        text += "\r\n";
    }
    return text;
}

struct Station {
    TempDir dir;
    std::filesystem::path month_file = dir / "vesk" / "NAME_032021vesk.TXT";
    Station() { write_bytes(month_file, busy_month()); }
    std::vector<std::string> render(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"render", month_file.string(), "--workdir",
                                         dir.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

TEST(CliRender, writes_the_chart_png_and_the_upload_jpeg_named_from_the_file) {
    Station station;
    const CliRun run = run_cli(station.render({"--day", "7"}));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto png = station.dir / "img" / "NAME_032021.png";
    const auto jpg = station.dir / "img" / "NAME_032021.jpg";
    EXPECT_EQ(run.out, png.string() + "\n" + jpg.string() + "\n");

    const DecodedPng chart = decode_png(read_bytes(png));
    ASSERT_EQ(chart.pixels.width(), 371);
    ASSERT_EQ(chart.pixels.height(), 251);
    // Scale maximum 60 (day 8, hour 3): cells against count_colour, day 7 hour 5 = 11.
    EXPECT_EQ(chart.pixels.pixel(5 + 70 + 5, 10 + 50 + 5), chart::count_colour(11, 60));
    EXPECT_EQ(chart.pixels.pixel(5 + 80 + 5, 10 + 30 + 5), chart::count_colour(60, 60));
    EXPECT_EQ(chart.pixels.pixel(5 + 90 + 5, 10 + 30 + 5), chart::kBlack);

    const DecodedJpeg upload = decode_jpeg(read_bytes(jpg));
    EXPECT_EQ(upload.pixels.width(), 700);
    EXPECT_EQ(upload.pixels.height(), 220);
    // The histogram shows day 7: hour 23 holds the day maximum, its bar rises to row 120.
    EXPECT_GT(upload.pixels.pixel(125 + 230, 125).b, 200);
    EXPECT_LT(upload.pixels.pixel(125 + 230, 125).r, 60);
}

// The month and year are the six digits before "vesk.TXT", whatever digits the observer's
// name holds.
TEST(CliRender, month_and_year_come_from_their_place_in_the_file_name) {
    Station station;
    const struct {
        const char* name;
        const char* png;
    } cases[] = {
        {"Station_012025_032026vesk.TXT", "NAME_032026.png"},
        {"102021_112022vesk.txt", "NAME_112022.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = station.dir / "vesk" / c.name;
        write_bytes(file, busy_month());
        const CliRun run = run_cli(
            {"render", file.string(), "--day", "7", "--workdir", station.dir.path().string()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), (station.dir / "img" / c.png).string());
    }
}

TEST(CliRender, errors_are_one_clear_line_and_write_nothing) {
    Station station;
    write_bytes(station.dir / "vesk" / "no_date_here.TXT", busy_month());
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"missing file",
         {"render", (station.dir / "vesk" / "X_032021vesk.TXT").string(), "--workdir",
          station.dir.path().string()},
         "X_032021vesk.TXT"},
        {"no month in name",
         {"render", (station.dir / "vesk" / "no_date_here.TXT").string(), "--workdir",
          station.dir.path().string()},
         "no_date_here.TXT"},
        {"month digits not before vesk.TXT",
         {"render", (station.dir / "vesk" / "NAME_032021.TXT").string(), "--workdir",
          station.dir.path().string()},
         "MMYYYYvesk.TXT"},
        {"font that cannot load", station.render({"--font", "/nowhere/font.ttf"}), "font setting"},
        {"day out of range", station.render({"--day", "32"}), "--day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli(c.args);
        EXPECT_NE(run.exit_code, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(station.dir / "img" / "NAME_032021.png"));
}

}  // namespace
}  // namespace skyquilt::testing
