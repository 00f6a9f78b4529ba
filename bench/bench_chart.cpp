// Chart redraw and image export at live-mode rate: the drawing, each encoder on its own,
// and the whole redraw + export, side by side in one run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/chart/export.hpp"
#include "core/chart/tracer.hpp"
#include "core/files/atomic_file.hpp"

namespace {

using namespace skyquilt;

// Function-local static, so the font is loaded on the first call only and then shared by every
// benchmark and by LiveMonth's pictures; BM_FontLoad times fresh loads separately and leaves this
// copy alone.
const chart::Font& font() {
    static const chart::Font loaded;
    return loaded;
}

// A live month: twenty days of counts, the rest without data.
struct LiveMonth {
    data::MonthMatrix matrix;
    app::Observer observer;
    std::filesystem::path workdir;
    // Members are built in declaration order, so the pictures already exist, holding the shared
    // font, when the constructor body calls redraw().
    chart::ChartPictures pictures{font()};

    LiveMonth() {
        // Days 1 to 20 get (d * 37 + h * 11) % 60, which always falls in 0..59 to match scale_max
        // 59; for example, day 2 at hour 3 gives 107 % 60 = 47. Days after 20 get -1.
        for (int d = 1; d <= data::kDays; ++d)
            for (int h = 0; h < data::kHours; ++h)
                matrix.at(d, h) = d > 20 ? -1 : (d * 37 + h * 11) % 60;
        observer.first_name = "Jean";
        observer.name = "Dupont";
        observer.country = "France";
        observer.city = "Besan\xE7on";
        observer.lon_deg = "006", observer.lon_min = "01", observer.lon_sec = "28";
        observer.lat_deg = "047", observer.lat_min = "14", observer.lat_sec = "33";
        observer.frequency = "143.050 MHz";
        observer.antenna = "Yagi 5 el.";
        observer.azimuth = "210";
        observer.elevation = "15";
        std::string templ =
            (std::filesystem::temp_directory_path() / "skyquilt-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of templ. The
        // folder it creates holds this run's files only.
        workdir = ::mkdtemp(templ.data());
        // The img subfolder is where BM_AtomicWritesOnly writes its two files.
        std::filesystem::create_directory(workdir / "img");
        // Drawing once here means the encoder benchmarks always find both pictures filled, even if
        // they run before any redraw benchmark.
        redraw();
    }
    // month() keeps the LiveMonth as a static, so this runs at program exit and removes every file
    // the exports wrote.
    ~LiveMonth() { std::filesystem::remove_all(workdir); }

    void redraw() {
        // today_day 20 is the last day that has counts in the matrix.
        chart::tracer({.matrix = matrix,
                       .scale_max = 59,
                       .current_month = true,
                       .today_day = 20,
                       .today_month = 3,
                       .today_year = "2021",
                       .observer = observer,
                       .monthly_file_name = "Dupont_032021vesk.TXT",
                       .jpeg_file_name = "Dupont_032021.jpg",
                       .web_host = chart::kDefaultWebHost},
                      font(), pictures);
    }
    // The redraw's exports: the monthly JPEG of jpg_autoClick and the chart PNG.
    void export_images() {
        // Both results pass through DoNotOptimize so the compiler cannot drop either export call.
        benchmark::DoNotOptimize(chart::jpg_autoClick(
            pictures.upload, workdir, "Dupont", {"20", "03", "2021"}, {2021, 3, 20, 14, 5}, false));
        benchmark::DoNotOptimize(
            chart::save_chart_png(pictures.screen, workdir, "Dupont", "03", "2021"));
    }
};

LiveMonth& month() {
    // Built on first use. The first benchmark that calls month() pays for the temporary folder and
    // one redraw inside its own run.
    static LiveMonth m;
    return m;
}

void BM_FontLoad(benchmark::State& state) {
    // Each iteration builds and destroys a Font, so the time includes the whole load.
    for (auto _ : state) benchmark::DoNotOptimize(chart::Font());
}

void BM_RedrawBothPictures(benchmark::State& state) {
    for (auto _ : state) month().redraw();
}

void BM_EncodeJpegUpload(benchmark::State& state) {
    // out is reused across iterations, and the bytes counter reports the size of the last
    // encoding.
    std::string out;
    for (auto _ : state) {
        chart::encode_jpeg(month().pictures.upload, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_EncodePngScreen(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        chart::encode_png(month().pictures.screen, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// The encoders' own work for one redraw: both images into memory.
void BM_EncodersBoth(benchmark::State& state) {
    // Separate buffers, so each encoder reuses its own output from the previous iteration.
    std::string jpeg, png;
    for (auto _ : state) {
        chart::encode_jpeg(month().pictures.upload, jpeg);
        chart::encode_png(month().pictures.screen, png);
        benchmark::DoNotOptimize(jpeg.data());
        benchmark::DoNotOptimize(png.data());
    }
}

// The same two images as files, written whole (temporary file, rename).
void BM_ExportBoth(benchmark::State& state) {
    for (auto _ : state) month().export_images();
}

// The export's file side alone: the same two encoded images written whole.
void BM_AtomicWritesOnly(benchmark::State& state) {
    // Encoded once before the loop, so only the two file writes are timed.
    const std::string jpeg = chart::encode_jpeg(month().pictures.upload);
    const std::string png = chart::encode_png(month().pictures.screen);
    for (auto _ : state) {
        // Each iteration overwrites the same two names.
        text::write_file_atomic(month().workdir / "img" / "Dupont_032021.jpg", jpeg,
                                text::Flush::Lazy);
        text::write_file_atomic(month().workdir / "img" / "Dupont_032021.png", png,
                                text::Flush::Lazy);
    }
}

void BM_TracerAndExport(benchmark::State& state) {
    for (auto _ : state) {
        // Redraw comes first so that the export encodes the pictures just drawn.
        month().redraw();
        month().export_images();
    }
}

BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawBothPictures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeJpegUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePngScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodersBoth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportBoth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicWritesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TracerAndExport)->Unit(benchmark::kMicrosecond);

}  // namespace
