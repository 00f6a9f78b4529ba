// Power cuts in live mode: skyquilt-cli killed with SIGKILL at random moments of a simulated
// run across a month end (refreshes, analyses, uploads, the rollover), then started again,
// while the detection program goes on writing. Once the last input is in, the monthly files
// equal those of a run that was never cut, byte for byte, and after the next upload slot the
// server holds both months as the station does. The same with a server that never reads an
// upload's data (most cuts then come during an upload); cuts at the worst moments for the
// server (between the ended month's catch-up and its upload, during that upload); and cuts
// during a start that stops on a settings file it cannot read: that start rewrites no file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/data/monthly_file.hpp"
#include "core/station/settings.hpp"
#include "core/upload/upload_settings.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"
#include "system/survive/live_life.hpp"

namespace skyquilt::testing {
namespace {

namespace fs = std::filesystem;
using Minutes = std::int64_t;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kCuts = 8;  // the sanitizers slow every life tenfold
#else
constexpr int kCuts = 30;
#endif

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::tm tm_of(Minutes m) {
    const std::time_t s = static_cast<std::time_t>(m * 60);
    std::tm t{};
    ::gmtime_r(&s, &t);
    return t;
}

// A station that uploads every ten minutes to the server on `port`, each upload given
// `transfer_timeout_s` in all.
void prepare_station(const fs::path& work, int port, int transfer_timeout_s = 10) {
    upload::UploadSettings server = local_server(port);
    server.transfer_timeout_s = transfer_timeout_s;
    write_uploading_station(work, work / "src", server);
}

// A detection program and what it has written by a given minute.
struct Source {
    const char* name;  // the live source
    const char* from;  // the simulated run
    const char* to;
    // Writes into `src` what the program has written by `now`.
    std::function<void(const fs::path& src, Minutes now)> feed;
    // The file that answers the live start's dialog at `now`.
    std::function<fs::path(const fs::path& src, Minutes now)> start_file;
    // The folders and file name endings compared with the uncut run.
    std::vector<std::pair<std::string, std::string>> compared;
    // The upload server accepts the data connection of an upload and never reads it, nor
    // answers QUIT: every upload takes its whole (short) time limit.
    bool stalling_server = false;
    const char* label = nullptr;  // the case's name, when not the source's

    std::string case_name() const { return label ? label : name; }
};

void PrintTo(const Source& s, std::ostream* os) { *os << s.case_name(); }

// Spectrum Lab: one file per month, a line per hour once the hour has ended; its data begins
// on 30 December.

void feed_spectrum_lab(const fs::path& src, Minutes now) {
    const Minutes begin = minutes_of("2026-12-30T00:00");
    std::map<std::string, std::string> files;
    for (Minutes hour = begin; hour + 60 <= now; hour += 60) {
        const std::tm t = tm_of(hour);
        const std::string month = std::to_string(t.tm_year + 1900) + two(t.tm_mon + 1);
        const int count = (t.tm_mday * 7 + t.tm_hour * 13) % 61 + 1;
        files["VESK-" + month + ".dat"] +=
            month + two(t.tm_mday) + two(t.tm_hour) + "," + std::to_string(count) + "\r\n";
    }
    // The month's file is there from the month's first minute, empty until its first hour ends.
    const std::tm t = tm_of(now);
    files["VESK-" + std::to_string(t.tm_year + 1900) + two(t.tm_mon + 1) + ".dat"] += "";
    for (const auto& [name, bytes] : files)
        if (!fs::exists(src / name) || read_bytes(src / name) != bytes)
            write_bytes(src / name, bytes);
}

fs::path spectrum_lab_file(const fs::path& src, Minutes now) {
    const std::tm t = tm_of(now);
    return src / ("VESK-" + std::to_string(t.tm_year + 1900) + two(t.tm_mon + 1) + ".dat");
}

// HROFFT: a picture for each ten minutes from 31 July 20:00, written when its ten minutes end.

std::string picture_name(Minutes stamp) {
    const std::tm t = tm_of(stamp);
    return "ab" + two(t.tm_year % 100) + two(t.tm_mon + 1) + two(t.tm_mday) + two(t.tm_hour) +
           two(t.tm_min) + ".PNG";
}

Minutes first_picture() { return minutes_of("2026-07-31T20:00"); }

void feed_hrofft(const fs::path& src, Minutes now) {
    for (Minutes stamp = first_picture(); stamp + 10 <= now; stamp += 10) {
        const fs::path file = src / picture_name(stamp);
        if (fs::exists(file)) continue;
        const auto seed = static_cast<std::uint32_t>(stamp - first_picture() + 1);
        write_bytes(file, encode_png(spectrogram_picture(64, 40, seed)));
        // Written long enough ago for the results cache to keep it.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
}

fs::path latest_picture(const fs::path& src, Minutes now) {
    const Minutes last = (now - 10) / 10 * 10;
    return src / picture_name(std::max(last, first_picture()));
}

std::vector<Source> sources() {
    return {
        {"spectrumlab",
         "2026-12-31T20:00",
         "2027-01-01T03:30",
         feed_spectrum_lab,
         spectrum_lab_file,
         {{"vesk", "vesk.TXT"}}},
        {"hrofft",
         "2026-07-31T22:05",
         "2026-08-01T01:05",
         feed_hrofft,
         latest_picture,
         {{"vesk", ""}, {"data", ".dat"}}},
        {"spectrumlab",
         "2026-12-31T22:00",
         "2027-01-01T01:30",
         feed_spectrum_lab,
         spectrum_lab_file,
         {{"vesk", "vesk.TXT"}},
         true,
         "spectrumlab_stalling_server"},
    };
}

std::vector<fs::path> compared_files(const fs::path& work, const Source& s) {
    std::vector<fs::path> files;
    for (const auto& [folder, ending] : s.compared) {
        if (!fs::exists(work / folder)) continue;
        for (const auto& e : fs::directory_iterator(work / folder)) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() && name.find(".tmp-") == std::string::npos &&
                name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                files.push_back(fs::path(folder) / name);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The level files copy the latitude's degrees as the program holds them, which is "45" after
// the first upload's station save and "045" after a monthly count file is written: a known
// difference between runs of different histories, left out of the comparison.
std::string without_level_latitude(std::string bytes) {
    const auto at = bytes.find("\r\n[Latitude]");
    if (at == std::string::npos) return bytes;
    const auto end = bytes.find("\r\n", at + 2);
    return bytes.erase(at, end - at);
}

data::MonthMatrix counts_of(const fs::path& file) {
    data::MonthMatrix m;
    m.clear();
    data::read_monthly_file(file, m);
    return m;
}

std::size_t line_count(const std::string& bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Every monthly count file of the station, and its month's JPEG, as the server holds them.
void expect_server_holds_the_stations_months(const fs::path& work, const FtpServer& server,
                                             const std::string& history) {
    int months = 0;
    for (const auto& e : fs::directory_iterator(work / "vesk")) {
        const std::string name = e.path().filename().string();
        if (!name.ends_with("vesk.TXT") || name.find(".tmp-") != std::string::npos) continue;
        ++months;
        const std::string jpeg = name.substr(0, name.size() - 8) + ".jpg";
        ASSERT_TRUE(fs::exists(server.root() / name)) << name << "\n" << history;
        EXPECT_EQ(read_bytes(server.root() / name), read_bytes(e.path())) << name << "\n"
                                                                          << history;
        EXPECT_EQ(read_bytes(server.root() / jpeg), read_bytes(work / "img" / jpeg)) << jpeg << "\n"
                                                                                     << history;
    }
    EXPECT_EQ(months, 2) << history;
}

class PowerCut : public ::testing::TestWithParam<Source> {};

TEST_P(PowerCut, restarted_after_cuts_the_files_equal_an_uncut_runs) {
    const Source& s = GetParam();
    ::setenv("TZ", "UTC0", 1);
    const Minutes from = minutes_of(s.from), to = minutes_of(s.to);

    // The run that is never cut, with every input written from the start. Both runs end
    // after one more upload slot once the last input is in. Each station has its own server.
    TempDir dir;
    const auto server_of = [&](const char* root) {
        return s.stalling_server ? serving(dir / root).stalling_data().not_answering_quit()
                                 : serving(dir / root);
    };
    FtpServer server(server_of("server")), work_server(server_of("work-server"));
    const fs::path uncut = dir / "uncut", work = dir / "work";
    const int transfer_timeout_s = s.stalling_server ? 1 : 10;
    prepare_station(uncut, server.port(), transfer_timeout_s);
    prepare_station(work, work_server.port(), transfer_timeout_s);
    s.feed(uncut / "src", to);
    const std::string end = moment_text(to + 10);
    const auto started = std::chrono::steady_clock::now();
    const Life reference =
        live_life(live_args(s.name, s.start_file(uncut / "src", from), uncut, s.from, end), {});
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    const auto uncut_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
    const std::vector<fs::path> expected = compared_files(uncut, s);
    ASSERT_FALSE(expected.empty());

    std::random_device device;
    const unsigned seed = std::getenv("SKYQUILT_CUT_SEED")
                              ? static_cast<unsigned>(std::atol(std::getenv("SKYQUILT_CUT_SEED")))
                              : device();
    SCOPED_TRACE("replay with SKYQUILT_CUT_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    // Cuts spread over the whole run: on average one per 1/kCuts of the uncut run's time.
    std::uniform_int_distribution<long> cut_after(0, std::max<long>(2, 2 * uncut_ms / kCuts));
    std::uniform_int_distribution<int> power_off(1, 20);  // minutes

    Minutes now = from;
    int cuts = 0;
    std::string history;
    for (;;) {
        s.feed(work / "src", now);
        std::optional<std::chrono::milliseconds> cut;
        if (cuts < kCuts) cut = std::chrono::milliseconds(cut_after(random));
        const Life life = live_life(
            live_args(s.name, s.start_file(work / "src", now), work, moment_text(now), s.to), cut);
        history += moment_text(now) + (life.cut ? " cut\n" : " ran to the end\n");
        if (!life.cut) {
            ASSERT_EQ(life.exit_code, 0) << history << life.out << life.err;
            break;
        }
        ++cuts;
        // Whatever the cut interrupted, every file is whole: as long as the uncut run's.
        for (const fs::path& name : compared_files(work, s)) {
            if (!fs::exists(uncut / name)) continue;
            EXPECT_EQ(line_count(read_bytes(work / name)), line_count(read_bytes(uncut / name)))
                << name << " after the cut at " << history;
        }
        // A cut before the start loaded the month leaves the clock where it was: a month in
        // which live mode never started is not the restart's to finish.
        if (life.out.find(" load ") == std::string::npos) continue;
        const Minutes reached = std::max(now, last_event_minute(life.out).value_or(now));
        if (reached >= to) break;
        now = std::min(to, reached + power_off(random));
    }
    // The power is back for good once the detection program has written everything.
    s.feed(work / "src", to);
    const Life last =
        live_life(live_args(s.name, s.start_file(work / "src", to), work, s.to, end), {});
    ASSERT_EQ(last.exit_code, 0) << last.err;
    if (!s.stalling_server) expect_server_holds_the_stations_months(work, work_server, history);

    EXPECT_EQ(compared_files(work, s), expected) << history;
    for (const fs::path& name : expected) {
        SCOPED_TRACE(name.string());
        // A month's count file is written in two layouts (by the level files' writer and by the
        // chart's): compared by its counts.
        if (name.string().ends_with("vesk.TXT")) {
            EXPECT_EQ(counts_of(work / name), counts_of(uncut / name)) << history;
        } else {
            EXPECT_EQ(without_level_latitude(read_bytes(work / name)),
                      without_level_latitude(read_bytes(uncut / name)))
                << history;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PowerCut, ::testing::ValuesIn(sources()),
                         [](const auto& info) { return info.param.case_name(); });

// A station killed while an upload of the month end is under way: the server, on 127.0.0.1,
// never reads the data of the uploads whose names hold `stalled`, so that the cut comes
// during that upload, every time.
struct KillPoint {
    const char* name;
    const char* stalled;  // the part of the file names whose uploads stall
    const char* waiting;  // the run's output once that upload is under way
};

void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.name; }

class KillDuringUpload : public ::testing::TestWithParam<KillPoint> {};

TEST_P(KillDuringUpload, the_server_ends_with_both_months_as_the_station_holds_them) {
    const KillPoint& k = GetParam();
    ::setenv("TZ", "UTC0", 1);
    TempDir dir;
    FtpServer server(serving(dir / "server"));
    FtpServer stalling(serving(dir / "server").stalling_names(k.stalled));
    const fs::path work = dir / "work", src = work / "src";
    const auto point_at = [&](int port) {
        upload::UploadSettings s = local_server(port);
        s.transfer_timeout_s = 60;
        upload::save_upload_settings(work / "UPLOAD.INI", s);
    };
    prepare_station(work, server.port());
    // December until 22:00 on a server that works; December's last hour comes at midnight.
    feed_spectrum_lab(src, minutes_of("2026-12-31T23:00"));
    const Life december = live_life(live_args("spectrumlab", src / "VESK-202612.dat", work,
                                              "2026-12-31T22:00", "2026-12-31T23:58"),
                                    {});
    ASSERT_EQ(december.exit_code, 0) << december.err;
    feed_spectrum_lab(src, minutes_of("2027-01-01T00:00"));
    point_at(stalling.port());
    {
        // The start at midnight brings December's last hour in (the catch-up).
        LiveProcess run(live_args("spectrumlab", src / "VESK-202701.dat", work, "2027-01-01T00:00",
                                  "2027-01-01T01:00"));
        ASSERT_TRUE(run.hold_when([&](const std::string& out) {
            return out.find(k.waiting) != std::string::npos;
        })) << run.out();
        run.go_on();
        // The upload under way waits on the server: the cut (the destructor's SIGKILL) comes
        // during it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(run.out().find("2027-01-01 00:15"), std::string::npos) << run.out();
    }
    point_at(server.port());
    feed_spectrum_lab(src, minutes_of("2027-01-01T00:20"));
    const Life after = live_life(live_args("spectrumlab", src / "VESK-202701.dat", work,
                                           "2027-01-01T00:20", "2027-01-01T00:40"),
                                 {});
    ASSERT_EQ(after.exit_code, 0) << after.err;
    expect_server_holds_the_stations_months(work, server, after.out);
    EXPECT_EQ(counts_of(work / "vesk" / "Dupont_122026vesk.TXT").at(31, 23),
              (31 * 7 + 23 * 13) % 61 + 1);
}

INSTANTIATE_TEST_SUITE_P(Points, KillDuringUpload,
                         ::testing::Values(KillPoint{"between_the_catch_up_and_the_record",
                                                     "012027", "2027-01-01 00:05"},
                                           KillPoint{"during_the_ended_months_upload", "122026",
                                                     "upload done Dupont_012027vesk.TXT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The regular files directly in `folder`, by name, with their bytes.
std::map<std::string, std::string> files_in(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = read_bytes(e.path());
    return files;
}

// The files made from others (the level files from the day files, the chart's PNG and JPEG
// from the month) are written without a disk flush of their own: a power cut after their write
// may leave one missing, empty or as it was before. The next start makes each again, as a
// start from the same files that lost nothing makes it.
std::map<fs::path, std::string> derived_files(const fs::path& work) {
    std::map<fs::path, std::string> files;
    for (const char* folder : {"vesk", "img"}) {
        for (const auto& e : fs::directory_iterator(work / folder)) {
            const std::string name = e.path().filename().string();
            const bool level_file = name.find("vesk_") != std::string::npos;
            const bool image = name.ends_with(".png") || name.ends_with(".jpg");
            if (e.is_regular_file() && name.find(".tmp-") == std::string::npos &&
                (level_file || image))
                files[fs::path(folder) / name] = without_level_latitude(read_bytes(e.path()));
        }
    }
    return files;
}

TEST(PowerCutOfDerivedFiles, the_next_start_makes_again_the_files_a_cut_lost) {
    ::setenv("TZ", "UTC0", 1);
    TempDir dir;
    const fs::path work = dir / "work";
    write_complete_station(work);
    const Minutes t0 = minutes_of("2026-07-31T22:05"), t1 = minutes_of("2026-07-31T23:05"),
                  t2 = minutes_of("2026-07-31T23:45");
    feed_hrofft(work / "src", t1);
    const auto life = [&](const fs::path& station, Minutes from, Minutes to) {
        const Life run = live_life(live_args("hrofft", latest_picture(station / "src", from),
                                             station, moment_text(from), moment_text(to)),
                                   {});
        EXPECT_EQ(run.exit_code, 0) << run.err;
    };
    life(work, t0, t1);
    const auto older = derived_files(work);
    feed_hrofft(work / "src", t2);
    life(work, t1, t2);
    ASSERT_NE(derived_files(work), older);

    // The start after a cut that lost nothing.
    const fs::path whole = dir / "whole";
    fs::copy(work, whole, fs::copy_options::recursive);
    life(whole, t2, t2 + 1);
    const auto expected = derived_files(whole);
    ASSERT_GE(expected.size(), 8u);  // six level files, the PNG and the JPEG

    const std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>> cuts[] = {
        {"missing", [](const fs::path& file, const fs::path&) { fs::remove(file); }},
        {"empty", [](const fs::path& file, const fs::path&) { write_bytes(file, ""); }},
        {"as before",
         [&](const fs::path& file, const fs::path& name) {
             if (older.contains(name)) {
                 write_bytes(file, older.at(name));
             } else {
                 fs::remove(file);
             }
         }},
    };
    for (const auto& [what, cut] : cuts) {
        SCOPED_TRACE(what);
        const fs::path station = dir / what;
        fs::copy(work, station, fs::copy_options::recursive);
        for (const auto& [name, bytes] : derived_files(station)) cut(station / name, name);
        life(station, t2, t2 + 1);
        EXPECT_EQ(derived_files(station), expected);
    }
}

// A settings file that cannot be read (a named pipe stands for another account's file) stops
// the start. Cut at random moments of that start, and let run to its end, it never writes a
// settings file, a monthly file or the live status, and leaves the unreadable file as it was.
TEST(PowerCutAtStart, a_start_stopped_by_an_unreadable_settings_file_rewrites_nothing) {
    ::setenv("TZ", "UTC0", 1);
    for (const char* unreadable : {"COLOR.INI", "OBSERVER.INI", "SKYQUILT.INI"}) {
        SCOPED_TRACE(unreadable);
        TempDir dir;
        const fs::path work = dir / "work";
        prepare_station(work, closed_port());
        feed_spectrum_lab(work / "src", minutes_of("2026-12-31T21:00"));
        fs::remove(work / unreadable);
        ASSERT_EQ(::mkfifo((work / unreadable).c_str(), 0600), 0);
        const auto before = files_in(work);
        const auto args = live_args("spectrumlab",
                                    spectrum_lab_file(work / "src", minutes_of("2026-12-31T21:00")),
                                    work, "2026-12-31T21:00", "2026-12-31T22:00");

        const auto started = std::chrono::steady_clock::now();
        const Life whole = live_life(args, {});
        const auto start_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
        EXPECT_EQ(whole.exit_code, 1) << whole.out;
        EXPECT_NE(whole.err.find("named pipe"), std::string::npos) << whole.err;

        std::mt19937 random(static_cast<unsigned>(start_ms) + 7u);
        std::uniform_int_distribution<long> cut_after(0, std::max<long>(2, start_ms));
        for (int i = 0; i <= kCuts; ++i) {
            const Life life =
                i == kCuts ? whole : live_life(args, std::chrono::milliseconds(cut_after(random)));
            EXPECT_EQ(files_in(work), before) << "cut " << i;
            EXPECT_TRUE(fs::is_fifo(work / unreadable)) << "cut " << i;
            EXPECT_FALSE(fs::exists(work / "live-status.txt")) << "cut " << i;
            EXPECT_TRUE(!fs::exists(work / "vesk") || fs::is_empty(work / "vesk")) << "cut " << i;
        }
    }
}

}  // namespace
}  // namespace skyquilt::testing
