// HROFFT live mode: one new picture processed at the end of a month of 4,464 pictures, from
// the tick that finds it to every file written, against the analysis of that picture alone;
// and a simulated month of live mode with its memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/month_run.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/station/observer.hpp"
#include "hrofft/test_pictures.hpp"
#include "live_station.hpp"

namespace {

using namespace skyquilt;
using namespace skyquilt::bench;

constexpr int kDistinct = 24;

// The picture folder of a station: kDistinct different 630 x 400 pictures, hard-linked under
// the names of December 2026's slots.
struct PictureFolder {
    fs::path pics;
    std::vector<fs::path> sources;

    explicit PictureFolder(const fs::path& root) : pics(root / "pics") {
        fs::create_directories(pics);
        fs::create_directories(root / "distinct");
        for (int i = 0; i < kDistinct; ++i) {
            sources.push_back(root / "distinct" / ("p" + std::to_string(i) + ".png"));
            write_file(sources.back(), testing::encode_png(testing::spectrogram_picture(
                                           630, 400, std::uint32_t(i + 1))));
        }
    }
    static std::string name(int day, int hour, int minute) {
        return "ab2612" + two(day) + two(hour) + two(minute) + ".PNG";
    }
    // A month's pictures share kDistinct files (hard links); a picture that arrives later is
    // a file of its own, as HROFFT writes it, so that its arrival changes no other picture.
    fs::path put(int day, int hour, int minute, bool own_file = false) const {
        const fs::path path = pics / name(day, hour, minute);
        const int n = (day * 144 + hour * 6 + minute / 10) % kDistinct;
        if (own_file) {
            fs::copy_file(sources[std::size_t(n)], path);
        } else {
            fs::create_hard_link(sources[std::size_t(n)], path);
        }
        // Settled, so that the results cache keeps it.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return path;
    }
    // Every slot from day 1 00:00 up to (not including) day `d` hh:mm.
    void fill_until(int d, int h, int m) const {
        for (int day = 1; day <= 31; ++day)
            for (int hour = 0; hour < 24; ++hour)
                for (int minute = 0; minute < 60; minute += 10) {
                    if (day * 10000 + hour * 100 + minute >= d * 10000 + h * 100 + m) return;
                    put(day, hour, minute);
                }
    }
};

void start_hrofft(Station& station, const fs::path& chosen) {
    station.model->hrofft.HROFFT1Click();
    station.model->answer_open_file(chosen);
}

// The last ten pictures of day `day` arrive one by one (22:10 to 23:40), every earlier
// picture of the month in place; each iteration is the tick that finds one and processes it.
void new_pictures_on_day(benchmark::State& state, int day) {
    Station station("hrofft-new");
    PictureFolder folder(station.root);
    folder.fill_until(day, 22, 10);
    station.start_up(at(2026, 12, day, 22, 5));
    start_hrofft(station, folder.pics / PictureFolder::name(day, 22, 0));
    int minutes = 22 * 60;
    for (auto _ : state) {
        state.PauseTiming();
        minutes += 10;
        folder.put(day, minutes / 60, minutes % 60, true);
        const int tick = minutes + 11;
        station.clock.ms = at(2026, 12, day, tick / 60, tick % 60);
        state.ResumeTiming();
        station.model->timer_fired("Timer_live_hrofft");
    }
}

// At the end of a month of 4,464 pictures.
void BM_NewPictureAtMonthEnd(benchmark::State& state) { new_pictures_on_day(state, 31); }
BENCHMARK(BM_NewPictureAtMonthEnd)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on the month's first day (132 pictures before): a tick's cost should not grow
// with the month.
void BM_NewPictureAtMonthStart(benchmark::State& state) { new_pictures_on_day(state, 1); }
BENCHMARK(BM_NewPictureAtMonthStart)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of a processing, each alone on the same month: the warm month run and the level
// files (the rest is the chart, its images and the monthly count file).
void BM_Parts_WarmMonthRun_and_LevelFiles(benchmark::State& state) {
    Station station("hrofft-parts");
    PictureFolder folder(station.root);
    folder.fill_until(31, 23, 50);
    fs::create_directories(station.root / "data");
    fs::create_directories(station.root / "vesk");
    hrofft::MonthRunRequest request;
    request.picture = folder.pics / PictureFolder::name(31, 23, 40);
    request.data_folder = station.root / "data";
    request.name_for_files = "Dupont";
    request.today = 31;
    hrofft::analyse_month(request);
    app::Observer observer;
    double month_run_ms = 0, level_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        hrofft::analyse_month(request);
        const auto t1 = std::chrono::steady_clock::now();
        hrofft::write_level_files({station.root / "data", station.root / "vesk", 12, 2026},
                                  observer);
        const auto t2 = std::chrono::steady_clock::now();
        month_run_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        level_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["warm_month_run_ms"] = month_run_ms / double(state.iterations());
    state.counters["level_files_ms"] = level_ms / double(state.iterations());
}
BENCHMARK(BM_Parts_WarmMonthRun_and_LevelFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture's analysis alone, read from its file as the month run reads it.
void BM_OnePictureAnalysis(benchmark::State& state) {
    Station station("hrofft-one");
    PictureFolder folder(station.root);
    const fs::path picture = folder.put(31, 23, 50, true);
    hrofft::PictureReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(hrofft::analyse_rows(reader.read(picture)).results);
}
BENCHMARK(BM_OnePictureAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

// December 2026 in live mode, every half-second tick, the month's pictures in place from the
// start; memory after the first day and after the month.
void BM_SimulatedMonth(benchmark::State& state) {
    for (auto _ : state) {
        Station station("hrofft-month");
        PictureFolder folder(station.root);
        folder.fill_until(32, 0, 0);
        station.start_up(at(2026, 12, 1, 0, 5));
        start_hrofft(station, folder.pics / PictureFolder::name(1, 0, 0));
        const auto first_day = station.run_until(at(2026, 12, 2, 0, 5));
        const long rss_day = rss_kib();
        const auto rest = station.run_until(at(2026, 12, 31, 23, 59));
        const long rss_month = rss_kib();
        state.counters["ticks"] = double(first_day.ticks + rest.ticks);
        state.counters["longest_tick_ms"] =
            std::max(first_day.longest_tick_ms, rest.longest_tick_ms);
        state.counters["rss_after_day_kib"] = double(rss_day);
        state.counters["rss_after_month_kib"] = double(rss_month);
        state.counters["peak_rss_kib"] = double(peak_rss_kib());
        state.counters["messages"] = double(station.ui.messages);
    }
}
BENCHMARK(BM_SimulatedMonth)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
