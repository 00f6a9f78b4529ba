// The month kept in memory by live mode: runs that look at the new picture only must leave
// the files a run looking at everything leaves, as pictures arrive, arrive late, change or
// go, and as another run changes the data folder; the appended cache reads back.
#include "core/hrofft/live_month.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/files/line_file.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/result_cache.hpp"
#include "core/hrofft/written_files.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::hrofft {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// A station whose files come from one LiveMonth (level files from its memory), or from
// runs that look at everything (level files read from the day files).
struct Station {
    TempDir dir;
    fs::path pictures = dir / "pics";
    fs::path data = dir / "data";
    fs::path vesk = dir / "vesk";
    LiveMonth memory;
    WrittenFiles written;

    Station() {
        fs::create_directories(pictures);
        fs::create_directories(data);
        fs::create_directories(vesk);
    }
    void put(const std::string& name, std::uint32_t seed, int minutes_ago) const {
        const fs::path path = pictures / name;
        write_bytes(path, testing::encode_png(testing::spectrogram_picture(64, 40, seed)));
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
    }
    MonthRunRequest request(const std::string& picture) {
        MonthRunRequest r;
        r.picture = pictures / picture;
        r.data_folder = data;
        r.name_for_files = "Obs";
        r.today = 2;
        return r;
    }
    MonthRunResult live_run(const std::string& picture, Look look) {
        MonthRunRequest r = request(picture);
        r.outputs = [this] {
            app::Observer observer;
            observer.name_for_files = "Obs";
            write_level_files({data, vesk, 5, 2021}, observer, memory.days(), {}, &written);
        };
        return memory.run(r, look);
    }
    MonthRunResult full_run(const std::string& picture) {
        MonthRunRequest r = request(picture);
        r.outputs = [this] {
            app::Observer observer;
            observer.name_for_files = "Obs";
            write_level_files({data, vesk, 5, 2021}, observer);
        };
        return analyse_month(r);
    }
    // Every file but the cache and the lock, by name.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const fs::path& folder : {data, vesk})
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().extension() != ".cache" && e.path().filename() != ".skyquilt.lock")
                    out[e.path().filename().string()] = read_bytes(e.path());
        return out;
    }
};

TEST(LiveMonth, runs_on_the_new_picture_leave_the_files_a_whole_run_leaves) {
    Station live, whole;
    const auto both = [&](const auto& change) {
        change(live);
        change(whole);
    };
    const auto compare = [&](const std::string& step, const std::string& picture, Look look,
                             std::size_t decoded) {
        SCOPED_TRACE(step);
        const MonthRunResult a = live.live_run(picture, look);
        const MonthRunResult b = whole.full_run(picture);
        EXPECT_EQ(live.files(), whole.files());
        EXPECT_EQ(a.last_picture.filename(), b.last_picture.filename());
        EXPECT_EQ(a.strip_ticks, b.strip_ticks);
        EXPECT_EQ(a.pictures, b.pictures);
        EXPECT_EQ(a.decoded, decoded);
    };
    both([](Station& s) {
        write_bytes(s.data / "Obs_may012021.dat",
                    "old heading\r\n00:00\t9\t9\t9\t9\t9\t9\r\n00:10\r\nodd line\r\n");
        s.put("XY2105010000.PNG", 1, 600);
        s.put("XY2105010010.PNG", 2, 590);
        s.put("XY2105020000.PNG", 3, 500);
    });
    compare("the start looks at everything", "XY2105020000.PNG", Look::everything, 3);
    both([](Station& s) { s.put("XY2105020010.PNG", 4, 490); });
    compare("a new picture", "XY2105020010.PNG", Look::expected, 1);
    both([](Station& s) { s.put("XY2105020020.PNG", 5, 480); });
    compare("another in the same hour", "XY2105020020.PNG", Look::expected, 1);
    both([](Station& s) {
        s.put("XY2105010020.PNG", 6, 470);  // late, in an hour already listed
        s.put("XY2105020100.PNG", 7, 460);
    });
    compare("a new hour lists the names: the late picture is found", "XY2105020100.PNG",
            Look::expected, 2);
    both([](Station& s) {
        fs::remove(s.pictures / "XY2105010000.PNG");
        s.put("XY2105020110.PNG", 8, 450);
    });
    compare("a removed picture keeps its line", "XY2105020110.PNG", Look::new_names, 1);
    both([](Station& s) {
        // Another run, or a hand, changes a day file: its day is read again.
        write_bytes(s.data / "Obs_may022021.dat",
                    "H UT\r\n00:00\t1\t1\t1\t1\t1\t1\r\n00:10\t2\t2\t2\t2\t2\t2\r\n");
        s.put("XY2105020120.PNG", 9, 440);
    });
    compare("a day file changed by another run", "XY2105020120.PNG", Look::expected, 1);
    both([](Station& s) { s.put("XY2105020130.png", 10, 0); });  // still being written
    compare("a picture too new to cache, lower case", "XY2105020130.png", Look::expected, 1);
    both([](Station& s) { s.put("XY2105020130.png", 11, 1); });
    compare("rewritten while settling", "XY2105020140.PNG", Look::expected, 1);

    // A picture rewritten in place long after is found in its turn.
    both([](Station& s) { s.put("XY2105010010.PNG", 12, 400); });
    std::size_t decoded = 0;
    for (int run = 0; run < 2 && decoded == 0; ++run)
        decoded = live.live_run("XY2105020140.PNG", Look::expected).decoded;
    EXPECT_EQ(decoded, 1u);
    whole.full_run("XY2105020140.PNG");
    EXPECT_EQ(live.files(), whole.files());

    // The appended cache reads back whole: a run from it decodes nothing.
    const std::string cache = read_bytes(live.data / cache_file_name(5, 2021));
    EXPECT_NE(cache.find("\r\n+\t"), std::string::npos) << "appended, not rewritten";
    const auto parsed = ResultCache::parse(cache);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(live.full_run("XY2105020140.PNG").decoded, 0u);
}

TEST(LiveMonth, a_run_that_changes_nothing_writes_nothing) {
    Station s;
    s.put("XY2105020000.PNG", 1, 60);
    s.live_run("XY2105020000.PNG", Look::everything);
    std::map<std::string, std::optional<app::FileStamp>> before;
    for (const auto& e : fs::recursive_directory_iterator(s.dir.path()))
        before[e.path().string()] = app::file_stamp(e.path());
    s.live_run("XY2105020000.PNG", Look::expected);
    s.live_run("XY2105020000.PNG", Look::new_names);
    for (const auto& [path, stamp] : before) EXPECT_EQ(app::file_stamp(path), stamp) << path;
}

TEST(LiveMonth, another_runs_cache_is_merged_and_a_damaged_append_is_refused_whole) {
    Station s;
    s.put("XY2105020000.PNG", 1, 60);
    s.live_run("XY2105020000.PNG", Look::everything);
    s.put("XY2105020010.PNG", 2, 50);
    s.live_run("XY2105020010.PNG", Look::expected);
    const fs::path file = s.data / cache_file_name(5, 2021);
    const std::string appended = read_bytes(file);
    ASSERT_TRUE(ResultCache::parse(appended));
    EXPECT_EQ(ResultCache::parse(appended)->size(), 2u);
    // Cut short in the middle of its appended line: refused, as any damaged cache.
    EXPECT_FALSE(ResultCache::parse(appended.substr(0, appended.size() - 7)));

    // Another run writes the cache whole: the memory writes its own whole again.
    write_bytes(file, "garbage");
    s.put("XY2105020020.PNG", 3, 40);
    s.live_run("XY2105020020.PNG", Look::expected);
    const auto rewritten = ResultCache::parse(read_bytes(file));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->size(), 3u);
}

TEST(LiveMonth, an_unwritable_cache_is_reported_and_the_run_goes_on) {
    Station s;
    s.put("XY2105020000.PNG", 1, 60);
    fs::create_directories(s.data / cache_file_name(5, 2021));  // a folder in its place
    const MonthRunResult r = s.live_run("XY2105020000.PNG", Look::everything);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("The results cache was not saved"), std::string::npos);
    EXPECT_TRUE(fs::exists(s.vesk / "Obs_052021vesk.TXT"));
    s.put("XY2105020010.PNG", 2, 50);
    const MonthRunResult next = s.live_run("XY2105020010.PNG", Look::expected);
    EXPECT_EQ(next.decoded, 1u);
    EXPECT_EQ(next.problems.size(), 1u);
}

}  // namespace
}  // namespace skyquilt::hrofft
