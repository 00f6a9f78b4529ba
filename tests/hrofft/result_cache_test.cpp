// The results cache file: kept whole, refused whole when anything in it is off.
#include "core/hrofft/result_cache.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/platform/file_stamp.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::hrofft {
namespace {

// Four entries that reach the format's edges: a stamp with the top bit set (1ull << 63), a
// negative stamp field, the last slot of the month with a lower-case extension, and a failure
// whose message holds a tab and CR LF.
ResultCache sample_cache() {
    ResultCache cache("/pics/XY2105");
    cache.put(0, "010000.PNG", {1000, 1620000000123456789, 1620000000123456790, 1ull << 63},
              {1, 2, 3, 4, 5, 6});
    cache.put(1, "010010.PNG", {2000, -5}, {0, 0, 0, 0, 0, 0});
    cache.put(kSlotsPerMonth - 1, "312350.png", {3000, 7}, {12, 1, 0, 140, 9, 0});
    cache.put_failure(5, "010050.PNG", {4000, 8, 9, 10}, "IDAT: Too\tmuch\r\nimage data");
    return cache;
}

// The body of a cache file closed with a correct count and checksum.
std::string closed(const std::string& body, std::size_t count) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    return body + "end\t" + std::to_string(count) + "\t" + crc + "\r\n";
}

// Cuts off the closing line; when "end\t" is absent, rfind gives npos and the whole string is
// kept.
std::string body_of(const std::string& bytes) { return bytes.substr(0, bytes.rfind("end\t")); }

TEST(ResultCache, round_trip_and_lookup) {
    const ResultCache cache = sample_cache();
    const auto parsed = ResultCache::parse(cache.serialise());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, cache);
    EXPECT_EQ(parsed->size(), 4u);
    // The tab and CR LF come back as spaces: "Too\tmuch\r\nimage data" reads "Too much  image
    // data", one space for the tab and two for CR LF.
    EXPECT_EQ(parsed->find_failure(5, "010050.PNG", {4000, 8, 9, 10}),
              "IDAT: Too much  image data");
    // A failure is kept apart from results: find does not return it, and find_failure on slot 0,
    // which holds results, returns nothing.
    EXPECT_FALSE(parsed->find(5, "010050.PNG", {4000, 8, 9, 10}));
    EXPECT_FALSE(parsed->find_failure(5, "010050.PNG", {4000, 8, 9, 11}));
    EXPECT_FALSE(parsed->find_failure(
        0, "010000.PNG", {1000, 1620000000123456789, 1620000000123456790, 1ull << 63}));
    EXPECT_EQ(parsed->stem(), "/pics/XY2105");
    const int last = kSlotsPerMonth - 1;
    EXPECT_EQ(parsed->find(last, "312350.png", {3000, 7}), (EchoResults{12, 1, 0, 140, 9, 0}));
    // A stamp matches only when every field is equal; fields left out of the braces count as their
    // defaults, so {3000, 7} differs from {3000, 7, 1}.
    EXPECT_FALSE(parsed->find(last, "312350.png", {3001, 7}));        // other size
    EXPECT_FALSE(parsed->find(last, "312350.png", {3000, 8}));        // other time
    EXPECT_FALSE(parsed->find(last, "312350.png", {3000, 7, 1}));     // other change time
    EXPECT_FALSE(parsed->find(last, "312350.png", {3000, 7, 0, 1}));  // another file
    EXPECT_FALSE(parsed->find(last, "312350.PNG", {3000, 7}));        // other name
    EXPECT_FALSE(parsed->find(2, "010020.PNG", {3000, 7}));           // nothing there
    EXPECT_FALSE(parsed->find(-1, "312350.png", {3000, 7}));
    // A tab or newline in the name, or a slot of kSlotsPerMonth, would break the line format, so
    // put stores nothing and size stays 0.
    ResultCache odd("/pics/XY2105");
    odd.put(3, "a\tb.PNG", {1, 1}, {});
    odd.put(3, "a\nb.PNG", {1, 1}, {});
    odd.put(kSlotsPerMonth, "a.PNG", {1, 1}, {});
    EXPECT_EQ(odd.size(), 0u);
    // A stem holding a newline makes every put refused.
    ResultCache broken_stem("/pi\ncs/XY2105");
    broken_stem.put(3, "a.PNG", {1, 1}, {});
    EXPECT_EQ(broken_stem.size(), 0u);
    EXPECT_EQ(ResultCache::parse(ResultCache{}.serialise()), ResultCache{});
}

TEST(ResultCache, damaged_files_are_refused_whole) {
    // Entry lines carry the slot, four stamp fields, six results and the name, tab-separated:
    // twelve fields.
    const std::string good = sample_cache().serialise();
    const std::string body = body_of(good);
    const std::string heading = "skyquilt hrofft results 3\r\n/p/XY2105\r\n";
    const std::string entry = "5\t10\t20\t30\t40\t1\t2\t3\t4\t5\t6\t010050.PNG\r\n";
    const std::string later = "7\t10\t20\t30\t40\t1\t2\t3\t4\t5\t6\t010110.PNG\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a cache", "hello\r\n"},
        {"a digit changed",
         [&] {
             std::string s = good;
             // Two CR LFs in, the first entry line begins; its first character is flipped to '1'
             // or '2', so only the checksum can reveal the change.
             const std::size_t at = good.find("\r\n", good.find("\r\n") + 2) + 2;
             s[at] = s[at] == '1' ? '2' : '1';
             return s;
         }()},
        {"cut short", good.substr(0, good.size() - 5)},
        {"closing line missing", body},
        {"a line removed, checksum recomputed", closed(heading + entry, 2)},
        {"an older cache's heading",
         closed("skyquilt hrofft results 2\r\n/p/XY2105\r\n" + entry, 1)},
        {"no stem line", closed("skyquilt hrofft results 3\r\n", 0)},
        {"negative result", closed(heading + "5\t10\t20\t30\t40\t1\t-2\t3\t4\t5\t6\ta.PNG\r\n", 1)},
        {"not a number", closed(heading + "5\t10\t20\t30\t40\t1\t2x\t3\t4\t5\t6\ta.PNG\r\n", 1)},
        {"a field missing", closed(heading + "5\t10\t20\t30\t40\t1\t2\t3\t4\t5\ta.PNG\r\n", 1)},
        {"a field too many",
         closed(heading + "5\t10\t20\t30\t40\t1\t2\t3\t4\t5\t6\t7\ta.PNG\r\n", 1)},
        {"no name", closed(heading + "5\t10\t20\t30\t40\t1\t2\t3\t4\t5\t6\t\r\n", 1)},
        {"a slot beyond the month",
         closed(heading + "4464\t10\t20\t30\t40\t1\t2\t3\t4\t5\t6\ta.PNG\r\n", 1)},
        {"a slot twice", closed(heading + entry + entry, 2)},
        {"slots out of order", closed(heading + later + entry, 2)},
        {"something after the closing line", good + "x\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ResultCache::parse(bytes));
    }
    // The helper's own output parses, so each refusal above comes from its named defect, not from
    // closed().
    EXPECT_TRUE(ResultCache::parse(closed(heading + entry + later, 2)));  // the helper is sound
}

TEST(ResultCache, file_stamp_tells_size_and_time) {
    testing::TempDir dir;
    testing::write_bytes(dir / "a.PNG", "12345");
    const auto stamp = app::file_stamp(dir / "a.PNG");
    ASSERT_TRUE(stamp);
    // Five bytes written give size 5.
    EXPECT_EQ(stamp->size, 5);
    // A whole second later: the C library under Windows sets times to the second.
    const auto later =
        std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(dir / "a.PNG")) +
        std::chrono::seconds(2);
    // Floored to the second and moved two seconds on, so the new time has no fraction and its
    // whole seconds are exactly two more.
    std::filesystem::last_write_time(dir / "a.PNG", later);
    const auto moved = app::file_stamp(dir / "a.PNG");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->mtime_ns / 1'000'000'000, stamp->mtime_ns / 1'000'000'000 + 2);
    EXPECT_EQ(moved->mtime_ns % 1'000'000'000, 0);
    // A missing path and a folder both give no stamp.
    EXPECT_FALSE(app::file_stamp(dir / "missing.PNG"));
    EXPECT_FALSE(app::file_stamp(dir.path()));
    // Month as two digits, then the four-digit year: 5 and 2021 give "052021".
    EXPECT_EQ(cache_file_name(5, 2021), "hrofft_results_052021.cache");
}

}  // namespace
}  // namespace skyquilt::hrofft
