// Soak: three months of HROFFT live mode (October to December 2026) on a simulated clock, every
// half-second tick, with an upload of the monthly count file and the JPEG every ten minutes to
// a local FTP server (pyftpdlib). Memory, its growth after the first day, open descriptors
// and the time taken are the counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "hrofft/test_pictures.hpp"
#include "live_station.hpp"
#include "model/transfers/polled_uploader.hpp"
#include "support/ftp_server.hpp"

namespace {

using namespace skyquilt;
using namespace skyquilt::bench;

constexpr int kDistinct = 24;

// Peak resident memory (VmHWM) in KiB.
long high_water_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == "VmHWM:") return (status >> value, value);
    return 0;
}

std::size_t open_descriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Three months of pictures: kDistinct different 630 x 400 pictures, hard-linked under the
// names of every ten-minute slot, settled so that the results cache keeps them.
void lay_pictures(const fs::path& root) {
    const fs::path pics = root / "pics", distinct = root / "distinct";
    fs::create_directories(pics);
    fs::create_directories(distinct);
    std::vector<fs::path> sources;
    for (int i = 0; i < kDistinct; ++i) {
        sources.push_back(distinct / ("p" + std::to_string(i) + ".png"));
        write_file(sources.back(), testing::encode_png(testing::spectrogram_picture(
                                       630, 400, std::uint32_t(i + 1))));
        fs::last_write_time(sources.back(),
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    for (const auto& [month, days] : {std::pair{10, 31}, {11, 30}, {12, 31}})
        for (int day = 1; day <= days; ++day)
            for (int slot = 0; slot < 144; ++slot) {
                const std::string name =
                    "ab26" + two(month) + two(day) + two(slot / 6) + two(slot % 6 * 10) + ".PNG";
                fs::create_hard_link(sources[std::size_t((day * 144 + slot) % kDistinct)],
                                     pics / name);
            }
}

void BM_SoakThreeMonthsHrofftWithUploads(benchmark::State& state) {
    for (auto _ : state) {
        Station station("soak");
        lay_pictures(station.root);
        testing::FtpServer server(testing::serving(station.root / "server"));
        testing::write_uploading_station(station.root, station.root / "pics",
                                         testing::local_server(server.port()));

        const std::size_t fds_at_start = open_descriptors();
        const auto t0 = std::chrono::steady_clock::now();
        model::transfers::PolledUploader uploader;
        station.clock.ms = at(2026, 10, 1, 0, 5);
        station.model = std::make_unique<model::Model>(
            model::Ports{station.clock, station.ui, station.browser, station.processes, &uploader},
            station.root);
        model::start_station(*station.model);
        station.model->hrofft.HROFFT1Click();
        station.model->answer_open_file(station.root / "pics" / "ab2610010000.PNG");

        // The upload of a simulated run ends before the next tick, so that the schedule holds.
        std::size_t uploads = 0;
        auto run = [&](std::int64_t to_ms) {
            model::run_timers(
                *station.model, station.clock.ms, to_ms,
                [&](std::int64_t due) { station.clock.ms = due; },
                [&] {
                    if (uploader.busy()) {
                        uploader.finish(station.model->transfers);
                        ++uploads;
                    }
                });
            station.clock.ms = to_ms;
        };
        run(at(2026, 10, 2, 0, 5));
        const long rss_first_day = rss_kib();
        const long anon_first_day = anon_kib();
        // At each month's start: growth that stops after the first month is the month's own
        // working set (a full results cache), growth that goes on is a leak.
        run(at(2026, 11, 1, 0, 5));
        const long anon_november = anon_kib();
        run(at(2026, 12, 1, 0, 5));
        const long anon_december = anon_kib();
        run(at(2026, 12, 31, 23, 59));
        const long rss_end = rss_kib();
        const long anon_end = anon_kib();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        station.model.reset();

        state.counters["peak_rss_kib"] = double(high_water_kib());
        state.counters["rss_after_first_day_kib"] = double(rss_first_day);
        state.counters["rss_growth_after_first_day_kib"] = double(rss_end - rss_first_day);
        state.counters["anon_after_first_day_kib"] = double(anon_first_day);
        state.counters["anon_at_november_kib"] = double(anon_november);
        state.counters["anon_at_december_kib"] = double(anon_december);
        state.counters["anon_at_end_kib"] = double(anon_end);
        state.counters["fds_at_start"] = double(fds_at_start);
        state.counters["fds_at_end"] = double(open_descriptors());
        state.counters["uploads"] = double(uploads);
        state.counters["messages"] = double(station.ui.messages);
        state.counters["total_s"] = seconds;
    }
}
BENCHMARK(BM_SoakThreeMonthsHrofftWithUploads)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
