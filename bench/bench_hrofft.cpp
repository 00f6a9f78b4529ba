// HROFFT speed: one picture's analysis against the inflate floor, and the month run cold
// (one and two threads) and warm (no change, and after one new picture), on generated 630 x 400
// spectrogram-like pictures written by libpng with its adaptive choice of row filters.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/month_run.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/hrofft/png_libpng.hpp"
#include "core/station/observer.hpp"
#include "hrofft/test_pictures.hpp"

namespace {

namespace fs = std::filesystem;
using namespace skyquilt;

constexpr int kWidth = 630;
constexpr int kHeight = 400;
constexpr int kDistinctPictures = 24;

std::string picture_png(std::uint32_t seed) {
    return testing::encode_png(testing::spectrogram_picture(kWidth, kHeight, seed));
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The zlib stream of a PNG: its IDAT chunks' data joined.
std::string zlib_stream(const std::string& png) {
    // Joining the data of every IDAT chunk, in order, gives the single zlib stream that PNG splits
    // across them.
    std::string stream;
    for (const testing::Chunk& c : testing::chunks_of(png))
        if (c.type == "IDAT") stream += c.data;
    return stream;
}

struct OnePicture {
    std::string png = picture_png(1);
    std::string stream = zlib_stream(png);
    // Each raw row is one filter byte plus three bytes for each of the 630 pixels: 400 × (1 +
    // 1890) = 756,400 bytes.
    std::size_t raw_size = std::size_t(kHeight) * (1 + kWidth * 3);
};

const OnePicture& one_picture() {
    static const OnePicture picture;
    return picture;
}

// Runs after the timed loop. It reports the PNG's size and how many rows use each of the five row
// filters.
void set_picture_counters(benchmark::State& state) {
    const OnePicture& p = one_picture();
    state.counters["png_bytes"] = double(p.png.size());
    std::array<int, 5> filters{};
    // The filter type of each row, read back from the inflated data.
    std::vector<unsigned char> raw(p.raw_size);
    // uncompress takes the buffer size in and writes back the number of bytes it produced.
    uLongf size = raw.size();
    uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(p.stream.data()), p.stream.size());
    // Row y's filter byte is at y × 1891; for example, row 2 starts at byte 3782. The % 5 keeps
    // the index inside the five counters.
    for (int y = 0; y < kHeight; ++y) ++filters[raw[std::size_t(y) * (1 + kWidth * 3)] % 5];
    const char* names[] = {"rows_none", "rows_sub", "rows_up", "rows_avg", "rows_paeth"};
    for (int i = 0; i < 5; ++i) state.counters[names[i]] = filters[i];
}

void BM_InflateFloor_libdeflate(benchmark::State& state) {
    const OnePicture& p = one_picture();
    // The decompressor is allocated once, outside the loop, so the timing covers decompression
    // alone.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::vector<unsigned char> out(p.raw_size);
    for (auto _ : state) {
        size_t n = 0;
        if (libdeflate_zlib_decompress(d, p.stream.data(), p.stream.size(), out.data(), out.size(),
                                       &n) != LIBDEFLATE_SUCCESS)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    set_picture_counters(state);
}
BENCHMARK(BM_InflateFloor_libdeflate)->Unit(benchmark::kMicrosecond);

void BM_Inflate_zlib(benchmark::State& state) {
    const OnePicture& p = one_picture();
    std::vector<unsigned char> out(p.raw_size);
    for (auto _ : state) {
        // n is reset every iteration because uncompress overwrites it with the produced size.
        uLongf n = out.size();
        uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(p.stream.data()),
                   p.stream.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Inflate_zlib)->Unit(benchmark::kMicrosecond);

void BM_PictureAnalysis_libpng(benchmark::State& state) {
    const OnePicture& p = one_picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            hrofft::analyse_rows(hrofft::decode_with_libpng(testing::bytes_of(p.png))));
}
BENCHMARK(BM_PictureAnalysis_libpng)->Unit(benchmark::kMicrosecond);

// The picture's bytes already in memory: decoding and analysis only.
void BM_PictureAnalysis_fast(benchmark::State& state) {
    const OnePicture& p = one_picture();
    // One reader is reused for every iteration, as a month run would reuse it.
    hrofft::PictureReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(hrofft::analyse_rows(reader.decode(testing::bytes_of(p.png))));
}
BENCHMARK(BM_PictureAnalysis_fast)->Unit(benchmark::kMicrosecond);

// As the month run does it: reading the file too.
void BM_PictureAnalysis_fast_from_file(benchmark::State& state) {
    // The file is written once before the loop and removed after it, so each iteration times
    // reading and analysis only.
    const fs::path file = fs::temp_directory_path() / "skyquilt-bench-picture.PNG";
    write_file(file, one_picture().png);
    hrofft::PictureReader reader;
    for (auto _ : state) benchmark::DoNotOptimize(hrofft::analyse_rows(reader.read(file)));
    fs::remove(file);
}
BENCHMARK(BM_PictureAnalysis_fast_from_file)->Unit(benchmark::kMicrosecond);

// A month of 31 x 144 pictures: kDistinctPictures different ones, linked under every name.
class Month {
  public:
    Month() {
        char templ[] = "/tmp/skyquilt-bench-month-XXXXXX";
        if (!mkdtemp(templ)) std::abort();
        root_ = templ;
        fs::create_directories(pictures());
        // Two sources beyond kDistinctPictures are written: 24 and 25 are never linked into the
        // month, and warm_run swaps them in as the new picture.
        for (int i = 0; i < kDistinctPictures + 2; ++i)
            write_file(root_ / ("source" + std::to_string(i) + ".png"), picture_png(100 + i));
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        int n = 0;
        // 31 days × 24 hours × 6 slots gives 4,464 names; n % kDistinctPictures cycles through the
        // sources, so each source has about 186 links.
        for (int day = 1; day <= 31; ++day)
            for (int hour = 0; hour < 24; ++hour)
                for (int slot = 0; slot < 6; ++slot, ++n) {
                    const fs::path name = picture_name(day, hour, slot);
                    fs::create_hard_link(source(n % kDistinctPictures), name);
                }
        // The directory listing covers the sources and the pics folder. Hard links share one file,
        // so dating a source a day back also dates every picture linked to it.
        for (const auto& e : fs::directory_iterator(root_)) fs::last_write_time(e.path(), old);
    }
    ~Month() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path pictures() const { return root_ / "pics"; }
    fs::path data() const { return root_ / "data"; }
    fs::path vesk() const { return root_ / "vesk"; }
    fs::path source(int i) const { return root_ / ("source" + std::to_string(i) + ".png"); }
    // The hour and minute come from hrofft::two_digits; the minute is slot × 10, so slot 5 gives
    // 50.
    fs::path picture_name(int day, int hour, int slot) const {
        return pictures() / ("HR2105" + hrofft::two_digits(day) + hrofft::two_digits(hour) +
                             hrofft::two_digits(slot * 10) + ".PNG");
    }
    // The request names the month's last slot, day 31 at 23:50. That is the same file warm_run
    // replaces.
    hrofft::MonthRunRequest request(bool cache, unsigned threads) const {
        hrofft::MonthRunRequest r;
        r.picture = picture_name(31, 23, 5);
        r.data_folder = data();
        r.name_for_files = "Bench";
        r.use_cache = cache;
        r.threads = threads;
        return r;
    }

  private:
    fs::path root_;
};

Month& month() {
    static Month m;
    return m;
}

void BM_ColdMonth(benchmark::State& state) {
    Month& m = month();
    const unsigned threads = unsigned(state.range(0));
    std::size_t decoded = 0;
    for (auto _ : state) {
        // Emptying and re-creating the data folder is paused, so each timed run starts with
        // nothing in that folder.
        state.PauseTiming();
        fs::remove_all(m.data());
        fs::create_directories(m.data());
        state.ResumeTiming();
        decoded = hrofft::analyse_month(m.request(true, threads)).decoded;
    }
    state.counters["pictures_decoded"] = double(decoded);
    // Total decoded pictures over all iterations. kIsRate divides this by elapsed time, and
    // kInvert turns the rate into time per picture, shown with 1000-based prefixes.
    state.counters["per_picture_us"] = benchmark::Counter(
        double(decoded) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
// Real time is used because the two-thread case works outside the benchmark's own thread.
BENCHMARK(BM_ColdMonth)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// One picture of the month replaced by another (as a new picture arrives); everything else
// comes from the cache. Counts the run alone, then the run with the seven files written.
void warm_run(benchmark::State& state, bool with_level_files) {
    Month& m = month();
    fs::create_directories(m.data());
    fs::create_directories(m.vesk());
    // Timing starts only after the first run has filled the cache.
    hrofft::analyse_month(m.request(true, 0));  // fills the cache
    const fs::path changing = m.picture_name(31, 23, 5);
    app::Observer observer;
    observer.name_for_files = "Bench";
    std::size_t decoded = 0;
    int turn = 0;
    // The time starts two hours back and goes up one second each iteration, so every new picture
    // has a later write time than the one it replaces.
    auto time = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (auto _ : state) {
        state.PauseTiming();
        // The old link is removed first because create_hard_link fails when the name already
        // exists.
        fs::remove(changing);
        // turn++ % 2 alternates between sources 24 and 25, so the content changes at every
        // iteration.
        fs::create_hard_link(m.source(kDistinctPictures + turn++ % 2), changing);
        time += std::chrono::seconds(1);
        fs::last_write_time(changing, time);
        state.ResumeTiming();
        decoded = hrofft::analyse_month(m.request(true, 0)).decoded;
        // Write time for the level files is counted only in the with_level_files variant.
        if (with_level_files) hrofft::write_level_files({m.data(), m.vesk(), 5, 2021}, observer);
    }
    state.counters["pictures_decoded"] = double(decoded);
}

// Nothing changed since the last run: listing the folder and taking every result from the
// cache, the floor of a warm run.
void BM_WarmMonth_no_change(benchmark::State& state) {
    Month& m = month();
    fs::create_directories(m.data());
    // This fills the cache before timing starts. Each timed run then finds nothing changed.
    hrofft::analyse_month(m.request(true, 0));  // fills the cache
    std::size_t decoded = 0;
    for (auto _ : state) decoded = hrofft::analyse_month(m.request(true, 0)).decoded;
    state.counters["pictures_decoded"] = double(decoded);
}
BENCHMARK(BM_WarmMonth_no_change)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run alone, without the level files.
void BM_WarmMonth_after_one_new_picture(benchmark::State& state) { warm_run(state, false); }
BENCHMARK(BM_WarmMonth_after_one_new_picture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run followed by writing the level files.
void BM_WarmMonth_and_level_files(benchmark::State& state) { warm_run(state, true); }
BENCHMARK(BM_WarmMonth_and_level_files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
