// The month run on real folders of generated pictures: which pictures are found, what the
// day files hold, bad pictures, the results cache and the threads.
#include "core/hrofft/month_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/files/line_file.hpp"
#include "core/hrofft/day_file.hpp"
#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/month_pictures.hpp"
#include "core/hrofft/picture_limits.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/hrofft/result_cache.hpp"
#include "core/platform/file_lock.hpp"
#include "core/platform/file_stamp.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::hrofft {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Encodes a 64 × 40 generated spectrogram as PNG; the same seed always gives the same bytes, so
// expected results can be recomputed at will.
std::string picture_png(std::uint32_t seed) {
    return testing::encode_png(testing::spectrogram_picture(64, 40, seed));
}

// Decodes and analyses a seed's picture as the run does, giving the results and ticks a slot line
// or strip should carry.
EchoAnalysis analysis_of(std::uint32_t seed) {
    PictureReader reader;
    return analyse_rows(reader.decode(testing::bytes_of(picture_png(seed))));
}

// A station: a picture folder and a working folder's data and vesk folders.
struct Station {
    // Declared first: the three paths below are built from it, and members are initialised in
    // declaration order.
    TempDir dir;
    fs::path pictures = dir / "pics";
    fs::path data = dir / "data";
    fs::path vesk = dir / "vesk";

    Station() {
        fs::create_directories(pictures);
        fs::create_directories(data);
        fs::create_directories(vesk);
    }
    // Writes a picture with a modification time `age` ago (settled for the cache).
    fs::path put(const std::string& name, std::uint32_t seed,
                 std::chrono::seconds age = std::chrono::hours(1)) const {
        const fs::path path = pictures / name;
        write_bytes(path, picture_png(seed));
        // Setting the time back makes the picture count as settled, so the run may keep its
        // results in the cache; an age of zero keeps them out.
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
        return path;
    }
    // The same, stored without compression: every such picture has the same size.
    void put_stored(const std::string& name, std::uint32_t seed, std::chrono::seconds age) const {
        const fs::path path = pictures / name;
        write_bytes(path, testing::encode_raw(testing::spectrogram_picture(64, 40, seed),
                                              {.filters = {0}, .compression = 0}));
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
    // The picture names both the month to run and the folder to search; "Obs" prefixes the day
    // file names, and use_cache off is how the tests force every picture to be decoded.
    MonthRunRequest request(const std::string& current, bool cache = true) const {
        MonthRunRequest r;
        r.picture = pictures / current;
        r.data_folder = data;
        r.name_for_files = "Obs";
        r.use_cache = cache;
        return r;
    }
    std::vector<std::string> day_lines(const std::string& name) const {
        return text::read_lines(data / name);
    }
};

std::string slot_of_line(const std::vector<std::string>& lines, int hour, int slot) {
    return lines.at(1 + hour * 6 + slot);
}

// Only names with the given picture's prefix, year and month, a day from 01 to 31, an hour from 00
// to 23, a minute on a ten-minute slot and a PNG extension in any case are taken; each rejected
// name breaks one of those rules, and a lower-case prefix is rejected too.
TEST(MonthRun, pictures_are_found_by_stem_with_any_extension_case) {
    Station s;
    for (const char* name : {"XY2105010000.PNG", "XY2105010010.png", "XY2105010020.Png",
                             "XY2105312350.PNG", "XY2105010050.png", "XY2105010050.PNG",
                             // not of the month:
                             "XY2106010000.PNG", "AB2105010000.PNG", "XY2105010005.PNG",
                             "XY2105320000.PNG", "XY2105002300.PNG", "XY2105012400.PNG",
                             "XY2105010030.PNG.bak", "XY2105010030.PNX", "xy2105010030.PNG"})
        write_bytes(s.pictures / name, "x");
    // A folder carrying a picture's name is not a picture.
    fs::create_directories(s.pictures / "XY2105010040.PNG");  // a folder, not a picture
    // Only the month and folder are taken from this name; the picture itself need not exist.
    const auto found = find_month_pictures(month_of(s.pictures / "XY2105041230.PNG"));
    std::vector<std::string> names;
    for (const MonthPicture& p : found)
        names.push_back(std::to_string(p.day) + " " + std::to_string(p.hour) + " " +
                        std::to_string(p.slot) + " " + fs::path(p.path).filename().string());
    // Where names ignore case, the two spellings of 00:50 are one file, named as written first.
    const char* const at_0050 = testing::names_ignore_case(s.pictures) ? "1 0 5 XY2105010050.png"
                                                                       : "1 0 5 XY2105010050.PNG";
    // Results come sorted by day, hour and slot, each with the values parsed from its name.
    EXPECT_EQ(names, (std::vector<std::string>{"1 0 0 XY2105010000.PNG", "1 0 1 XY2105010010.png",
                                               "1 0 2 XY2105010020.Png", at_0050,
                                               "31 23 5 XY2105312350.PNG"}));
    EXPECT_EQ(found.front().path, (s.pictures / "XY2105010000.PNG").string());
    EXPECT_EQ(found.front().stamp, *app::file_stamp(s.pictures / "XY2105010000.PNG"));
}

TEST(MonthRun, each_picture_fills_its_slot_of_its_day_file) {
    Station s;
    s.put("XY2105010000.PNG", 1);
    s.put("XY2105010020.png", 2);
    s.put("XY2105312350.PNG", 3);
    // Three pictures on two days: one run decodes all three and writes one day file per day.
    const MonthRunResult r = analyse_month(s.request("XY2105312350.PNG"));
    EXPECT_EQ(r.pictures, 3u);
    EXPECT_EQ(r.decoded, 3u);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(r.last_picture, s.pictures / "XY2105312350.PNG");

    const auto day1 = s.day_lines("Obs_may012021.dat");
    // A day file always has its heading and all 144 slot lines, even when only some slots have
    // pictures.
    ASSERT_EQ(day1.size(), 145u);
    EXPECT_EQ(slot_of_line(day1, 0, 0), slot_line(0, 0, analysis_of(1).results));
    // 00:10 has no picture, so its line is a placeholder.
    EXPECT_EQ(slot_of_line(day1, 0, 1), placeholder_line(0, 1));
    EXPECT_EQ(slot_of_line(day1, 0, 2), slot_line(0, 2, analysis_of(2).results));
    EXPECT_EQ(slot_of_line(s.day_lines("Obs_may312021.dat"), 23, 5),
              slot_line(23, 5, analysis_of(3).results));
    // Only days with pictures get a day file; besides them the data folder holds just the month's
    // cache and the lock file.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(s.data)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"Obs_may012021.dat", "Obs_may312021.dat",
                                            "hrofft_results_052021.cache",
                                            std::string(text::kLockFileName)}));
}

// A June name with day 31 is parsed like any other and gets its own day file.
TEST(MonthRun, day_31_is_looked_for_in_a_30_day_month_too) {
    Station s;
    s.put("XY2106300000.PNG", 1);
    s.put("XY2106310000.PNG", 2);  // not a real date, but named as the month's
    analyse_month(s.request("XY2106300000.PNG"));
    EXPECT_TRUE(fs::exists(s.data / "Obs_jun302021.dat"));
    EXPECT_TRUE(fs::exists(s.data / "Obs_jun312021.dat"));
}

// A picture that fails to decode is reported with its path and reason, its slot keeps the old
// line, and a later run tries it again once it is whole.
TEST(MonthRun, an_unreadable_picture_is_reported_skipped_and_tried_again) {
    Station s;
    s.put("XY2105020000.PNG", 1);
    s.put("XY2105020010.PNG", 2);
    analyse_month(s.request("XY2105020010.PNG"));
    // The 00:10 line as the first run left it, to compare after the failed read.
    const std::string before = slot_of_line(s.day_lines("Obs_may022021.dat"), 0, 1);

    // The picture of 00:10 is rewritten and caught half written; a new picture arrives.
    const std::string full = picture_png(5);
    // Half of another picture's bytes stands for a file caught while being written.
    write_bytes(s.pictures / "XY2105020010.PNG", full.substr(0, full.size() / 2));
    s.put("XY2105020020.PNG", 6);
    // The truncated picture changed since the last run, so it is decoded again and fails; the new
    // picture at 00:20 is decoded as usual.
    const MonthRunResult r = analyse_month(s.request("XY2105020020.PNG"));
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("XY2105020010.PNG"), std::string::npos) << r.problems[0];
    EXPECT_NE(r.problems[0].find("truncated"), std::string::npos) << r.problems[0];
    auto day = s.day_lines("Obs_may022021.dat");
    EXPECT_EQ(slot_of_line(day, 0, 1), before);  // keeps what the day file held
    EXPECT_EQ(slot_of_line(day, 0, 2), slot_line(0, 2, analysis_of(6).results));

    write_bytes(s.pictures / "XY2105020010.PNG", full);  // finished
    // Only the completed picture is decoded; the other two come from the cache.
    const MonthRunResult again = analyse_month(s.request("XY2105020020.PNG"));
    EXPECT_TRUE(again.problems.empty());
    EXPECT_EQ(again.decoded, 1u);
    EXPECT_EQ(slot_of_line(s.day_lines("Obs_may022021.dat"), 0, 1),
              slot_line(0, 1, analysis_of(5).results));
}

// A folder where May 3's day file goes makes that write fail; the run throws MonthRunError without
// calling the outputs or saving the cache.
TEST(MonthRun, an_unwritable_day_file_fails_the_run_before_the_outputs_and_the_cache) {
    Station s;
    s.put("XY2105030000.PNG", 1);
    s.put("XY2105040000.PNG", 2);
    fs::create_directories(s.data / "Obs_may032021.dat");  // a folder where the file goes
    MonthRunRequest request = s.request("XY2105040000.PNG");
    bool outputs_written = false;
    request.outputs = [&] { outputs_written = true; };
    try {
        analyse_month(request);
        ADD_FAILURE() << "a run that lost a day file succeeded";
    } catch (const MonthRunError& e) {
        EXPECT_NE(std::string(e.what()).find("Obs_may032021.dat"), std::string::npos) << e.what();
        // The error carries the result so far: both pictures were decoded without problems, only
        // the write failed.
        EXPECT_EQ(e.result().decoded, 2u);
        EXPECT_TRUE(e.result().problems.empty());
    }
    EXPECT_FALSE(outputs_written);
    EXPECT_TRUE(fs::is_regular_file(s.data / "Obs_may042021.dat"));  // the other days go on
    EXPECT_FALSE(fs::exists(s.data / "hrofft_results_052021.cache"));
}

// The outputs callback runs after every day file is written and before the cache is saved.
TEST(MonthRun, the_outputs_come_after_the_day_files_and_before_the_cache) {
    Station s;
    s.put("XY2105030000.PNG", 1);
    MonthRunRequest request = s.request("XY2105030000.PNG");
    // Each flag starts at the value its check rejects, so the checks pass only if the callback ran
    // and saw the expected state.
    bool day_file_there = false, cache_there = true;
    request.outputs = [&] {
        day_file_there = fs::is_regular_file(s.data / "Obs_may032021.dat");
        cache_there = fs::exists(s.data / "hrofft_results_052021.cache");
    };
    analyse_month(request);
    EXPECT_TRUE(day_file_there);
    EXPECT_FALSE(cache_there);
    EXPECT_TRUE(fs::exists(s.data / "hrofft_results_052021.cache"));

    // Outputs that fail leave the cache as it was: the run is an error for the caller.
    s.put("XY2105030010.PNG", 2);
    // The cache before the failing run, to show that run leaves it untouched.
    const std::string cache = read_bytes(s.data / "hrofft_results_052021.cache");
    request.outputs = [] { throw std::runtime_error("disk full"); };
    EXPECT_THROW(analyse_month(request), std::runtime_error);
    EXPECT_EQ(read_bytes(s.data / "hrofft_results_052021.cache"), cache);
}

// A picture folder that does not exist is a runtime_error; a name that carries no month is an
// invalid_argument.
TEST(MonthRun, missing_folder_or_nameless_picture_is_an_error) {
    Station s;
    EXPECT_THROW(analyse_month(s.request("../nowhere/XY2105040000.PNG")), std::runtime_error);
    EXPECT_THROW(analyse_month(s.request("picture.png")), std::invalid_argument);
}

TEST(MonthRun, the_cache_spares_decoding_unchanged_pictures) {
    Station s;
    // Six pictures fill the six slots of 00:00 to 00:50 on 5 May, each from its own seed.
    for (int slot = 0; slot < 6; ++slot) s.put("XY21050500" + std::to_string(slot) + "0.PNG", slot);
    const MonthRunResult cold = analyse_month(s.request("XY2105050050.PNG"));
    EXPECT_EQ(cold.decoded, 6u);
    const std::string day = read_bytes(s.data / "Obs_may052021.dat");

    // A second run with nothing changed decodes none of the six and leaves the day file byte for
    // byte as it was.
    const MonthRunResult warm = analyse_month(s.request("XY2105050050.PNG"));
    EXPECT_EQ(warm.decoded, 0u);
    EXPECT_EQ(warm.from_cache, 6u);
    EXPECT_EQ(read_bytes(s.data / "Obs_may052021.dat"), day);

    // One new picture: only it is decoded, the six others come from the cache.
    s.put("XY2105050100.PNG", 9);
    const MonthRunResult one_more = analyse_month(s.request("XY2105050100.PNG"));
    EXPECT_EQ(one_more.decoded, 1u);
    EXPECT_EQ(one_more.from_cache, 6u);

    // A picture written just now is analysed but not yet trusted to the cache.
    s.put("XY2105050110.PNG", 10, std::chrono::seconds(0));
    EXPECT_EQ(analyse_month(s.request("XY2105050110.PNG")).decoded, 1u);
    // The second run decodes it again, since the first kept its result out of the cache.
    EXPECT_EQ(analyse_month(s.request("XY2105050110.PNG")).decoded, 1u);
}

// Another picture copied over one of the month's with its size and modification time put
// back (cp + touch, rsync -t, a restore): the change time and the inode still tell.
TEST(MonthRun, a_picture_replaced_with_the_same_size_and_time_is_decoded_again) {
    Station s;
    s.put_stored("XY2105080000.PNG", 1, std::chrono::hours(1));
    s.put_stored("XY2105080010.PNG", 2, std::chrono::hours(1));
    analyse_month(s.request("XY2105080010.PNG"));
    // The first picture is changed in place, the second replaced by a new file renamed over it.
    const fs::path in_place = s.pictures / "XY2105080000.PNG";
    const fs::path renamed = s.pictures / "XY2105080010.PNG";
    // The modification times are kept to be put back after each replacement.
    const auto time0 = fs::last_write_time(in_place);
    const auto time1 = fs::last_write_time(renamed);
    // Rewritten where it lies (cp): the same inode, a new change time.
    const std::string other3 = testing::encode_raw(testing::spectrogram_picture(64, 40, 3),
                                                   {.filters = {0}, .compression = 0});
    // Stored pictures all have one size, so only the contents differ; with the old time put back,
    // size and time both match the cached stamp.
    write_bytes(in_place, other3);
    fs::last_write_time(in_place, time0);
    // A new file renamed over it (rsync -t): a new inode.
    write_bytes(s.dir / "incoming", testing::encode_raw(testing::spectrogram_picture(64, 40, 4),
                                                        {.filters = {0}, .compression = 0}));
    fs::last_write_time(s.dir / "incoming", time1);
    // The rename gives the path another file under the time it had before.
    fs::rename(s.dir / "incoming", renamed);
    // Both are decoded again though size and modification time match what the cache holds.
    EXPECT_EQ(analyse_month(s.request("XY2105080010.PNG")).decoded, 2u);
    PictureReader reader;
    const auto day = s.day_lines("Obs_may082021.dat");
    // The expected lines come from the files as they now are.
    EXPECT_EQ(slot_of_line(day, 0, 0),
              slot_line(0, 0, analyse_rows(reader.read(in_place)).results));
    EXPECT_EQ(slot_of_line(day, 0, 1), slot_line(0, 1, analyse_rows(reader.read(renamed)).results));
}

// A failed picture is not decoded again while it stays unchanged, yet its failure is reported on
// every run.
TEST(MonthRun, a_picture_that_fails_is_read_again_only_once_it_changes) {
    Station s;
    s.put("XY2105090000.PNG", 1);
    const std::string full = picture_png(2);
    write_bytes(s.pictures / "XY2105090010.PNG", full.substr(0, full.size() / 2));
    // Set an hour back, as put does, so the file counts as settled.
    fs::last_write_time(s.pictures / "XY2105090010.PNG",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const MonthRunResult first = analyse_month(s.request("XY2105090010.PNG"));
    // Two pictures, one decoded: a picture that fails is not counted.
    EXPECT_EQ(first.decoded, 1u);
    ASSERT_EQ(first.problems.size(), 1u);

    // Unchanged, the broken picture is not decoded, but its problem comes back with its reason and
    // a note that it waits for a change.
    const MonthRunResult second = analyse_month(s.request("XY2105090010.PNG"));
    EXPECT_EQ(second.decoded, 0u);
    ASSERT_EQ(second.problems.size(), 1u);
    EXPECT_NE(second.problems[0].find("XY2105090010.PNG"), std::string::npos);
    EXPECT_NE(second.problems[0].find("truncated"), std::string::npos) << second.problems[0];
    EXPECT_NE(second.problems[0].find("not read again until it changes"), std::string::npos);

    // Rewritten whole with a new size and time, it is decoded and the problem goes.
    s.put("XY2105090010.PNG", 2);  // finished at last
    const MonthRunResult third = analyse_month(s.request("XY2105090010.PNG"));
    EXPECT_EQ(third.decoded, 1u);
    EXPECT_TRUE(third.problems.empty());
    EXPECT_EQ(slot_of_line(s.day_lines("Obs_may092021.dat"), 0, 1),
              slot_line(0, 1, analysis_of(2).results));
}

// The folder given relative, with "./", through a symbolic link or absolute: one cache.
TEST(MonthRun, every_spelling_of_the_picture_folder_shares_one_cache) {
    // Three pictures, then the same month run through each spelling of the folder.
    Station s;
    for (int slot = 0; slot < 3; ++slot) s.put("XY21051000" + std::to_string(slot) + "0.PNG", slot);
    // "." steps inside and at the end of the path must resolve to the same folder.
    std::vector<fs::path> spellings = {s.dir / "." / "." / "pics" / ".", s.pictures};
    // Relative to the current folder, unless that is on another drive.
    const fs::path relative = fs::relative(s.pictures, fs::current_path());
    if (!relative.empty()) spellings.push_back(relative);
    // Through a symbolic link too, where the system lets a user make one (Windows may not).
    std::error_code no_links;
    // The error_code overload lets the test go on without the link where the system refuses to
    // make one.
    fs::create_directory_symlink(s.pictures, s.dir / "link", no_links);
    if (!no_links) spellings.push_back(s.dir / "link");
    // Summed over all spellings: the first decodes the three pictures, and every later spelling
    // must find them in the same cache, for a total of 3.
    std::size_t decoded = 0;
    for (const fs::path& folder : spellings) {
        SCOPED_TRACE(folder.string());
        MonthRunRequest request = s.request("");
        request.picture = folder / "XY2105100020.PNG";
        const MonthRunResult r = analyse_month(request);
        EXPECT_EQ(r.pictures, 3u);
        EXPECT_TRUE(r.problems.empty());
        decoded += r.decoded;
    }
    EXPECT_EQ(decoded, 3u);
}

// A cache written under a folder's literal spelling (as earlier versions did) still serves.
TEST(MonthRun, a_cache_written_under_another_spelling_is_used_and_respelt) {
    Station s;
    s.put("XY2105110000.PNG", 1);
    analyse_month(s.request("XY2105110000.PNG"));
    const fs::path file = s.data / "hrofft_results_052021.cache";
    auto cache = ResultCache::parse(read_bytes(file));
    ASSERT_TRUE(cache);
    // The folder spelt with a "." step and joined to the name prefix, as a cache keyed by the
    // literal spelling would hold it.
    const std::string literal = (s.dir / "." / "pics").string() + "/XY2105";
    // The parsed cache is given that stem and written back whole.
    cache->set_stem(literal);
    write_bytes(file, cache->serialise());
    MonthRunRequest request = s.request("");
    // Another spelling of the same folder through a ".." step; the folder it passes through is
    // made before the run.
    request.picture = s.dir / "link-free" / ".." / "pics" / "XY2105110000.PNG";
    fs::create_directory(s.dir / "link-free");
    // No decoding means the cache under the old spelling was accepted.
    EXPECT_EQ(analyse_month(request).decoded, 0u);
    // After the run the cache is keyed by another stem than the literal one.
    EXPECT_NE(ResultCache::parse(read_bytes(file))->stem(), literal);
}

// A cache whose contents were changed is refused whole and rebuilt on the next run.
TEST(MonthRun, a_damaged_cache_file_is_ignored) {
    Station s;
    s.put("XY2105060000.PNG", 1);
    s.put("XY2105060010.PNG", 2);
    analyse_month(s.request("XY2105060010.PNG"));
    const fs::path cache = s.data / "hrofft_results_052021.cache";
    std::string bytes = read_bytes(cache);
    // Claim other results for the first picture: the checksum no longer matches.
    const std::size_t tab = bytes.find('\t', bytes.find('\t', bytes.find("\r\n") + 2) + 1);
    // Swapping 7 and 8 always changes the byte, whatever it held.
    bytes[tab + 1] = bytes[tab + 1] == '7' ? '8' : '7';
    write_bytes(cache, bytes);
    const MonthRunResult r = analyse_month(s.request("XY2105060010.PNG"));
    // Both pictures are decoded, not only the altered one: the whole file is refused.
    EXPECT_EQ(r.decoded, 2u);
    EXPECT_EQ(slot_of_line(s.day_lines("Obs_may062021.dat"), 0, 0),
              slot_line(0, 0, analysis_of(1).results));
    EXPECT_EQ(analyse_month(s.request("XY2105060010.PNG")).decoded, 0u);  // rewritten whole
}

// The same month in another folder, with pictures equal in name, size and time but not in
// contents, must not be served from the first folder's cache.
TEST(MonthRun, the_cache_of_another_picture_folder_is_not_used) {
    Station s;
    const fs::path other = s.dir / "copied";
    fs::create_directories(other);
    // Same names, sizes and times, other contents: only the folder tells them apart.
    s.put_stored("XY2105070000.PNG", 1, std::chrono::hours(1));
    write_bytes(other / "XY2105070000.PNG",
                testing::encode_raw(testing::spectrogram_picture(64, 40, 2),
                                    {.filters = {0}, .compression = 0}));
    fs::last_write_time(other / "XY2105070000.PNG",
                        fs::last_write_time(s.pictures / "XY2105070000.PNG"));
    analyse_month(s.request("XY2105070000.PNG"));
    auto request = s.request("XY2105070000.PNG");
    request.picture = other / "XY2105070000.PNG";
    // The data folder and its cache are shared, so only the folder stem keeps the copy from taking
    // the cached result.
    EXPECT_EQ(analyse_month(request).decoded, 1u);
    PictureReader reader;
    EXPECT_EQ(slot_of_line(s.day_lines("Obs_may072021.dat"), 0, 0),
              slot_line(0, 0, analyse_rows(reader.read(other / "XY2105070000.PNG")).results));
}

// The month as the original program processes it: every picture read, every day file
// rewritten once per picture with that picture's slot.
void reference_run(const Station& s, const std::string& current) {
    // Reads every picture of the month without a cache and rewrites its day file once per picture,
    // touching only that picture's slot; the runs under test are compared with what this leaves.
    PictureReader reader;
    for (const MonthPicture& p : find_month_pictures(month_of(s.pictures / current))) {
        EchoResults results;
        try {
            results = analyse_rows(reader.read(p.path)).results;
        } catch (const PictureError&) {
            // A picture that fails leaves its slot as the day file held it.
            continue;  // skipped, as the mended program does
        }
        const fs::path file = s.data / day_file_name("Obs", 5, p.day, 2021);
        DaySlots slot;
        // Only this picture's slot is filled; hour h slot s is index h × kSlotsPerHour + s.
        slot[p.hour * kSlotsPerHour + p.slot] = results;
        std::string existing;
        const bool exists = fs::exists(file);
        if (exists) existing = read_bytes(file);
        // With the existing text the slot is merged into it; without a file the day file is built
        // from nothing.
        write_bytes(file, update_day_file(exists ? &existing : nullptr, slot));
    }
}

// Every file a run writes except the cache, by name.
std::map<std::string, std::string> outputs(const Station& s) {
    // Writes the level and monthly files from the day files, then gathers every file of data and
    // vesk but the cache.
    app::Observer observer;
    observer.name_for_files = "Obs";
    write_level_files({s.data, s.vesk, 5, 2021}, observer);
    std::map<std::string, std::string> files;
    for (const fs::path& folder : {s.data, s.vesk})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() != ".cache")
                files[e.path().filename().string()] = read_bytes(e.path());
    return files;
}

// Three stations get the same pictures: one run with the cache, one without, and the reference
// loop; after each step their files must match byte for byte.
TEST(MonthRun, files_are_byte_identical_to_a_full_reanalysis_as_the_month_goes_on) {
    Station cached, scratch, reference;
    std::vector<Station*> all = {&cached, &scratch, &reference};
    // The same seed and age in every station keeps the pictures identical.
    const auto put = [&](const std::string& name, std::uint32_t seed, int minutes_ago) {
        for (Station* s : all) s->put(name, seed, std::chrono::minutes(minutes_ago));
    };
    const auto remove = [&](const std::string& name) {
        for (Station* s : all) fs::remove(s->pictures / name);
    };
    // Dropping the last 30 bytes leaves a picture cut short.
    const auto truncate = [&](const std::string& name) {
        for (Station* s : all) {
            const std::string bytes = read_bytes(s->pictures / name);
            write_bytes(s->pictures / name, bytes.substr(0, bytes.size() - 30));
        }
    };
    const auto run_and_compare = [&](const std::string& step, const std::string& current) {
        SCOPED_TRACE(step);
        analyse_month(cached.request(current, true));
        analyse_month(scratch.request(current, false));
        reference_run(reference, current);
        const auto expected = outputs(reference);
        EXPECT_EQ(outputs(cached), expected);
        EXPECT_EQ(outputs(scratch), expected);
        // At least the six level files, the monthly file and one day file, so the comparison is
        // never of near-empty sets.
        EXPECT_GE(expected.size(), 8u);
    };
    // Days 1 and 2 already have day files from an earlier program run, with lines of
    // their own (one short, one odd).
    for (Station* s : all)
        write_bytes(s->data / "Obs_may012021.dat",
                    "old heading\r\n00:00\t9\t9\t9\t9\t9\t9\r\n00:10\r\nodd line\r\n");
    // Earlier pictures get larger ages, so all are settled and later ones are newer.
    put("XY2105010000.PNG", 1, 600);
    put("XY2105010010.PNG", 2, 590);
    put("XY2105010030.PNG", 3, 570);
    put("XY2105020000.PNG", 4, 500);
    run_and_compare("first run", "XY2105020000.PNG");
    put("XY2105020010.PNG", 5, 490);
    run_and_compare("a new picture", "XY2105020010.PNG");
    put("XY2105010020.PNG", 6, 480);  // late: its slot lies before the others of day 1
    // The named picture stays the same: the run scans the whole month, so the late picture is
    // found anyway.
    run_and_compare("a late picture", "XY2105020010.PNG");
    put("XY2105010010.PNG", 7, 470);  // the same name with other contents
    run_and_compare("a replaced picture", "XY2105020010.PNG");
    // Stored without compression, so the next step's replacement has the same size.
    for (Station* s : all) s->put_stored("XY2105020020.PNG", 11, std::chrono::minutes(465));
    run_and_compare("a picture stored without compression", "XY2105020020.PNG");
    // Other contents, the same size, one minute newer.
    for (Station* s : all) s->put_stored("XY2105020020.PNG", 12, std::chrono::minutes(464));
    run_and_compare("replaced by one of the same size", "XY2105020020.PNG");
    remove("XY2105010000.PNG");
    // Once a picture is removed, its slot keeps its results in the day file, as the reference
    // never clears a slot.
    run_and_compare("a removed picture keeps its slot", "XY2105020010.PNG");
    truncate("XY2105020010.PNG");
    // The cut picture fails; its slot keeps what it held before.
    run_and_compare("a picture being rewritten", "XY2105020010.PNG");
    put("XY2105020010.PNG", 8, 460);
    put("XY2105150000.png", 9, 450);
    // Rewritten whole, plus a picture on a new day with a lower-case extension.
    run_and_compare("rewritten, and a lower-case name", "XY2105150000.png");
    // A cache that cannot be parsed must leave the outputs unchanged.
    for (Station* s : all) write_bytes(s->data / "hrofft_results_052021.cache", "garbage");
    put("XY2105150010.PNG", 10, 440);
    run_and_compare("with a damaged cache", "XY2105150010.PNG");
}

// Forty pictures over four days, run with one thread and with two and no cache, must give the same
// counts, problems and files.
TEST(MonthRun, two_threads_give_what_one_gives) {
    Station one, two;
    for (int i = 0; i < 40; ++i) {
        // Picture i falls on day 7 + i / 12, hour i % 12 / 6, minute i % 6 × 10; for example i = 3
        // gives day 07 at 00:30, the picture overwritten below.
        const std::string name = "XY2105" + two_digits(7 + i / 12) + two_digits(i % 12 / 6) +
                                 two_digits(i % 6 * 10) + ".PNG";
        one.put(name, 100 + i);
        two.put(name, 100 + i);
    }
    // One damaged picture among them.
    write_bytes(one.pictures / "XY2105070030.PNG", "not a picture");
    write_bytes(two.pictures / "XY2105070030.PNG", "not a picture");
    auto r1 = one.request("XY2105070000.PNG", false);
    r1.threads = 1;
    auto r2 = two.request("XY2105070000.PNG", false);
    r2.threads = 2;
    std::size_t last_done = 0, reports = 0;
    // Progress always reports the total of 40 and a count that grows on every call.
    r2.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 40u);
        EXPECT_GT(done, last_done);
        last_done = done;
        ++reports;
    };
    std::vector<int> days;
    // 31 days are reported and the last one is day 31, though only days 7 to 10 have pictures.
    r2.day_done = [&days](int day) { days.push_back(day); };
    const MonthRunResult a = analyse_month(r1);
    const MonthRunResult b = analyse_month(r2);
    // 39 of 40: the damaged picture is not counted.
    EXPECT_EQ(a.decoded, 39u);
    EXPECT_EQ(b.decoded, 39u);
    // The problem is the picture's path followed by its reason.
    EXPECT_EQ(a.problems, std::vector<std::string>{(one.pictures / "XY2105070030.PNG").string() +
                                                   ": not a PNG picture"});
    EXPECT_EQ(b.problems.size(), 1u);
    EXPECT_EQ(outputs(one), outputs(two));
    EXPECT_GT(reports, 0u);
    EXPECT_EQ(days.size(), 31u);
    EXPECT_EQ(days.back(), 31);
}

// The strip's ticks come from the last picture of the day set as today, not from the named
// picture.
TEST(MonthRun, strip_ticks_are_those_of_todays_last_picture) {
    Station s;
    s.put("XY2105080000.PNG", 1);
    s.put("XY2105080010.PNG", 2);
    s.put("XY2105090000.PNG", 3);
    auto request = s.request("XY2105090000.PNG");
    // Day 8's last picture is at 00:10, made from seed 2.
    request.today = 8;
    const std::vector<int> expected = analysis_of(2).ticks;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(analyse_month(request).strip_ticks, expected);
    // A run that decodes nothing still gives the ticks, so the cache keeps them.
    EXPECT_EQ(analyse_month(request).strip_ticks, expected);  // from the cache
    request.today = 10;
    // Day 10 has no pictures, so there are no ticks.
    EXPECT_TRUE(analyse_month(request).strip_ticks.empty());
}

}  // namespace
}  // namespace skyquilt::hrofft
