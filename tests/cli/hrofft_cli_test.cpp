// skyquilt-cli hrofft analyse and hrofft month, run as their own process on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/run_cli.hpp"
#include "core/data/monthly_file.hpp"
#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

namespace fs = std::filesystem;

// Builds an 80 by 50 spectrogram picture from `seed` and encodes it as PNG bytes. The tests depend
// on the same seed giving the same picture, so expected output can be recomputed here.
std::string picture_png(std::uint32_t seed) {
    return encode_png(spectrogram_picture(80, 50, seed));
}

// Computes the text the command should print after a picture's path. It decodes and analyses the
// same picture in this process, so the CLI output can be compared against it exactly.
std::string results_text(std::uint32_t seed) {
    hrofft::PictureReader reader;
    const std::string png = picture_png(seed);
    std::string text;
    // Each result is preceded by a tab, in `as_array` order. No newline is added; the expected
    // strings add one per picture.
    for (int v : hrofft::analyse_rows(reader.decode(bytes_of(png))).results.as_array())
        text += "\t" + std::to_string(v);
    return text;
}

// Counts '\n' characters, so one message ending in a newline counts as 1 and an unterminated last
// line counts as 0.
int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// With two good pictures, stdout has one line per argument, in argument order: the path, then its
// tabbed results. Stderr stays empty.
TEST(HrofftCli, analyse_prints_each_pictures_six_results) {
    TempDir dir;
    write_bytes(dir / "XY2105010000.PNG", picture_png(1));
    write_bytes(dir / "XY2105010010.PNG", picture_png(2));
    const std::string a = (dir / "XY2105010000.PNG").string();
    const std::string b = (dir / "XY2105010010.PNG").string();
    const CliRun ok = run_cli({"hrofft", "analyse", a, b});
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_EQ(ok.out, a + results_text(1) + "\n" + b + results_text(2) + "\n");
    EXPECT_EQ(ok.err, "");

    // Cutting the PNG to 100 bytes makes it undecodable. Placed between the two good pictures, it
    // must cost only its own line: the others are still printed, one stderr line names it, and the
    // exit code is non-zero.
    write_bytes(dir / "broken.PNG", picture_png(3).substr(0, 100));
    const CliRun bad = run_cli({"hrofft", "analyse", a, (dir / "broken.PNG").string(), b});
    EXPECT_NE(bad.exit_code, 0);
    EXPECT_EQ(bad.out, a + results_text(1) + "\n" + b + results_text(2) + "\n");
    EXPECT_EQ(line_count(bad.err), 1) << bad.err;
    EXPECT_NE(bad.err.find("broken.PNG"), std::string::npos) << bad.err;
}

TEST(HrofftCli, month_writes_the_files_and_prints_the_monthly_count_file) {
    TempDir dir;
    const fs::path pictures = dir / "HROFFT";
    // The two readable pictures of hour 09 differ in extension case (.PNG and .png). Both must be
    // picked up for the hour's count to be their sum.
    write_bytes(pictures / "XY2105040910.PNG", picture_png(1));
    write_bytes(pictures / "XY2105040920.png", picture_png(2));
    write_bytes(pictures / "XY2105041230.PNG", picture_png(3).substr(0, 200));  // being written
    fs::create_directories(dir / "station");
    // Only one picture is named on the command line. The hour 12 check and the summed hour 9 count
    // show that the others in its folder are found too.
    const CliRun run = run_cli({"hrofft", "month", (pictures / "XY2105040910.PNG").string(),
                                "--workdir", (dir / "station").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // For pictures stamped 2105…, the expected monthly file carries 052021 (month then year). The
    // run prints only this path.
    const fs::path monthly = dir / "station" / "vesk" / "NAME_052021vesk.TXT";
    EXPECT_EQ(run.out, monthly.string() + "\n");
    EXPECT_EQ(line_count(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("XY2105041230.PNG"), std::string::npos) << run.err;
    // Six level files must sit next to the monthly file, one for each of the 10db, 20db and 30db
    // endings, in plain and `_len` forms.
    for (const char* ending : {"vesk_10db.TXT", "vesk_20db.TXT", "vesk_30db.TXT",
                               "vesk_len_10db.TXT", "vesk_len_20db.TXT", "vesk_len_30db.TXT"})
        EXPECT_TRUE(fs::exists(dir / "station" / "vesk" / ("NAME_052021" + std::string(ending))))
            << ending;
    // The day file for the 4th names the month by its lowercase short name.
    EXPECT_TRUE(fs::exists(dir / "station" / "data" / "NAME_may042021.dat"));

    // Recomputes the expected count of day 4, hour 9 as the sum of `count10` over the two readable
    // pictures. This shows `at` is indexed as (day of month, hour).
    hrofft::PictureReader reader;
    int count10 = 0;
    for (std::uint32_t seed : {1u, 2u}) {
        const std::string png = picture_png(seed);
        count10 += hrofft::analyse_rows(reader.decode(bytes_of(png))).results.count10;
    }
    data::MonthMatrix matrix;
    data::read_monthly_file(monthly, matrix);
    EXPECT_EQ(matrix.at(4, 9), count10);
    EXPECT_EQ(matrix.at(4, 12), -1);  // only a picture that could not be read
    // Day 5 has no picture at all, so its hour 9 keeps -1.
    EXPECT_EQ(matrix.at(5, 9), -1);
}

TEST(HrofftCli, month_that_cannot_write_a_day_file_fails_and_writes_no_level_file) {
    TempDir dir;
    const fs::path pictures = dir / "HROFFT";
    write_bytes(pictures / "XY2105040910.PNG", picture_png(1));
    write_bytes(pictures / "XY2105050910.PNG", picture_png(2));
    const fs::path station = dir / "station";
    fs::create_directories(station);
    const std::vector<std::string> args = {
        "hrofft", "month", (pictures / "XY2105040910.PNG").string(), "--workdir", station.string()};
    // The first run must succeed. Its monthly file bytes are kept to show that the failing run
    // below leaves them unchanged.
    const CliRun first = run_cli(args);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const fs::path monthly = station / "vesk" / "NAME_052021vesk.TXT";
    const std::string before = read_bytes(monthly);

    // A new picture whose day file cannot be written (a folder is in its way).
    write_bytes(pictures / "XY2105060910.PNG", picture_png(3));
    // A directory at the day file's path makes writing that file fail.
    fs::create_directories(station / "data" / "NAME_may062021.dat");
    // The failure must be whole: no path on stdout, one stderr line naming the day file, and a
    // monthly file identical to the first run's.
    const CliRun run = run_cli(args);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(line_count(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("NAME_may062021.dat"), std::string::npos) << run.err;
    EXPECT_EQ(read_bytes(monthly), before);
}

// The three cases are a name without a stamp, a stamped picture that does not exist, and a workdir
// that does not exist. Each must exit non-zero with one stderr line and print nothing.
TEST(HrofftCli, month_errors_are_one_line_and_a_failure) {
    TempDir dir;
    write_bytes(dir / "XY2105040910.PNG", picture_png(1));
    const std::vector<std::vector<std::string>> cases = {
        {"hrofft", "month", (dir / "picture.png").string(), "--workdir", dir.path().string()},
        {"hrofft", "month", (dir / "XY2105040920.PNG").string(), "--workdir", dir.path().string()},
        {"hrofft", "month", (dir / "XY2105040910.PNG").string(), "--workdir",
         (dir / "nowhere").string()},
    };
    for (const auto& args : cases) {
        // `args[2]` is the picture path, which differs between the cases and so identifies the
        // failing one.
        SCOPED_TRACE(args[2]);
        const CliRun run = run_cli(args);
        EXPECT_NE(run.exit_code, 0);
        EXPECT_EQ(line_count(run.err), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace skyquilt::testing
