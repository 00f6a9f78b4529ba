// Live mode of the text sources: a simulated month (every tick of every second), one hourly
// refresh against the import and write it contains, and the longest tick.
#include <benchmark/benchmark.h>

#include <string>

#include "core/data/monthly_file.hpp"
#include "core/sources/manalyzer_importer.hpp"
#include "core/sources/meteorv8_importer.hpp"
#include "core/sources/msd_importer.hpp"
#include "core/sources/spectrum_lab_importer.hpp"
#include "live_station.hpp"

namespace {

using namespace skyquilt;
using namespace skyquilt::bench;

enum Source { kMsd, kSpectrumLab, kManalyzer, kMeteorV8 };

const char* kTimers[] = {"Timer_update_msd", "Timer_update_spectrum_lab", "timer_update_manalyzer",
                         "Timer_update_meteorv8"};

// December 2026 whole, every hour with a count, in the source's own files; returns the file
// the start's dialog is answered with.
fs::path write_month(const fs::path& src, Source source) {
    std::string dated;
    for (int d = 1; d <= 31; ++d) {
        std::string day;
        for (int h = 0; h < 24; ++h) {
            const std::string count = std::to_string(d * 3 + h);
            dated += "202612" + two(d) + two(h) + "," + count + "\r\n";
            day += source == kMsd
                       ? "12/" + two(d) + "/2026 " + std::to_string(h) + "h|" + count + "\r\n"
                       : two(h) + ";" + count + "\r\n";
        }
        if (source == kMsd) write_file(src / (std::to_string(d) + "-12-26.hor"), day);
        if (source == kMeteorV8) write_file(src / (two(d) + "122026.sta"), day);
    }
    switch (source) {
        case kMsd:
            return src / "1-12-26.hor";
        case kSpectrumLab:
            write_file(src / "VESK-202612.dat", dated);
            return src / "VESK-202612.dat";
        case kManalyzer:
            write_file(src / "mh.DAT", dated);
            return src / "mh.DAT";
        case kMeteorV8:
            return src / "01122026.sta";
    }
    return {};
}

void start(Station& station, Source source, const fs::path& chosen) {
    auto& live = station.model->live;
    switch (source) {
        case kMsd:
            live.MSD1Click();
            break;
        case kSpectrumLab:
            live.SpectrumLab1Click();
            break;
        case kManalyzer:
            live.MAnalyzerfile1Click();
            break;
        case kMeteorV8:
            live.Meteorv801Click();
            break;
    }
    station.model->answer_open_file(chosen);
}

// Every second of December 2026 after the start: 2.7 million ticks.
void BM_SimulatedMonth(benchmark::State& state) {
    const Source source = Source(state.range(0));
    for (auto _ : state) {
        Station station("month");
        const fs::path chosen = write_month(station.root / "src", source);
        station.start_up(at(2026, 12, 1, 0, 30));
        start(station, source, chosen);
        const auto figures = station.run_until(at(2026, 12, 31, 23, 59));
        state.counters["ticks"] = double(figures.ticks);
        state.counters["longest_tick_ms"] = figures.longest_tick_ms;
        state.counters["messages"] = double(station.ui.messages);
    }
}
BENCHMARK(BM_SimulatedMonth)
    ->DenseRange(kMsd, kMeteorV8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("source");

// One hourly refresh at the end of the month: the tick that finds a new hour.
void BM_HourlyRefresh(benchmark::State& state) {
    const Source source = Source(state.range(0));
    Station station("refresh");
    const fs::path chosen = write_month(station.root / "src", source);
    station.start_up(at(2026, 12, 31, 0, 30));
    start(station, source, chosen);
    int hour = 0;
    station.clock.ms = at(2026, 12, 31, ++hour, 30);
    station.model->timer_fired(kTimers[source]);  // the first refresh runs the rollover
    for (auto _ : state) {
        hour = hour % 23 + 1;
        station.clock.ms = at(2026, 12, 31, hour, 30);
        station.model->timer_fired(kTimers[source]);
    }
}
BENCHMARK(BM_HourlyRefresh)
    ->DenseRange(kMsd, kMeteorV8)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("source");

// What a refresh contains: the source's import of the month and the monthly count file write.
void BM_ImportAndWrite(benchmark::State& state) {
    const Source source = Source(state.range(0));
    Station station("import");
    const fs::path chosen = write_month(station.root / "src", source);
    const fs::path out = station.root / "Dupont_122026vesk.TXT";
    app::Observer observer;
    observer.name = "Dupont";
    for (auto _ : state) {
        data::MonthMatrix m;
        m.clear();
        switch (source) {
            case kMsd:
                sources::import_msd(chosen.parent_path(), {2026, 12}, m);
                break;
            case kSpectrumLab:
                sources::import_spectrum_lab(chosen, {2026, 12}, m);
                break;
            case kManalyzer:
                sources::import_manalyzer(chosen, {2026, 12}, m);
                break;
            case kMeteorV8:
                if (fs::exists(out)) data::read_monthly_file(out, m);
                sources::import_meteorv8(chosen.parent_path() / "31122026.sta", "31122026",
                                         {2026, 12}, m);
                break;
        }
        data::write_monthly_file(out, m, "dec", observer);
    }
}
BENCHMARK(BM_ImportAndWrite)
    ->DenseRange(kMsd, kMeteorV8)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("source");

}  // namespace
