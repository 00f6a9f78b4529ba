// A station for the live-mode benchmarks: a working folder with a complete station file, a
// clock the benchmark sets, ports that discard what they are told, and the timer loop.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/live_driver.hpp"
#include "model/model.hpp"
#include "model/scheduler.hpp"
#include "support/station.hpp"

namespace skyquilt::bench {

namespace fs = std::filesystem;

class SetClock : public model::Clock {
  public:
    std::int64_t ms = 0;
    app::DateTime now() const override { return model::from_naive_ms(ms); }
};

class QuietUi : public model::Ui {
  public:
    std::size_t messages = 0;
    void message(const model::Message&) override { ++messages; }
    void request_open_file(const model::OpenFileRequest&) override {}
};

class NoBrowser : public model::Browser {
  public:
    void open_url(const std::string&) override {}
};

class NoProcesses : public model::ProcessList {
  public:
    std::vector<app::ProcessEntry> running() const override { return {}; }
};

inline void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

inline std::int64_t at(int y, int mo, int d, int h, int mi) {
    app::DateTime t;
    t.year = std::uint16_t(y);
    t.month = std::uint16_t(mo);
    t.day = std::uint16_t(d);
    t.hour = std::uint16_t(h);
    t.minute = std::uint16_t(mi);
    return model::naive_ms(t);
}

// Peak resident memory of this process so far, in KiB.
inline long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Resident memory now, in KiB.
// A line of /proc/self/status in KiB: "VmRSS:" (all resident pages, the libraries' code
// included), "RssAnon:" (the heap and stacks alone, where a leak shows).
inline long status_kib(const std::string& wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == wanted) {
            status >> value;
            return value;
        }
    }
    return 0;
}

inline long rss_kib() { return status_kib("VmRSS:"); }
inline long anon_kib() { return status_kib("RssAnon:"); }

struct Station {
    fs::path root;
    SetClock clock;
    QuietUi ui;
    NoBrowser browser;
    NoProcesses processes;
    std::unique_ptr<model::Model> model;

    explicit Station(const std::string& name) {
        root = fs::temp_directory_path() /
               ("skyquilt-bench-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        testing::write_complete_station(root);
    }
    ~Station() {
        model.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Start-up and the station check, at `ms`.
    void start_up(std::int64_t ms) {
        clock.ms = ms;
        model = std::make_unique<model::Model>(model::Ports{clock, ui, browser, processes}, root);
        model::start_station(*model);
    }

    struct RunFigures {
        std::size_t ticks = 0;
        double longest_tick_ms = 0;
    };
    // Fires the due timers in order until `to_ms`; the number of ticks and the longest.
    RunFigures run_until(std::int64_t to_ms) {
        RunFigures f;
        std::chrono::steady_clock::time_point t0;
        f.ticks = model::run_timers(
            *model, clock.ms, to_ms,
            [&](std::int64_t due) {
                clock.ms = due;
                t0 = std::chrono::steady_clock::now();
            },
            [&] {
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count();
                if (ms > f.longest_tick_ms) f.longest_tick_ms = ms;
            });
        clock.ms = to_ms;
        return f;
    }
};

}  // namespace skyquilt::bench
