// Which folder is the station: the folder given, whatever COLOR.INI's [Directory] says; and
// when the settings name another folder, which one that is.
#include "core/station/station_folder.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "core/files/line_file.hpp"
#include "core/station/settings.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;
namespace fs = std::filesystem;

// A folder "station" with its COLOR.INI written by `settings` (nothing when empty), next to
// a folder "original" that a copied COLOR.INI names.
struct Case {
    const char* what;
    std::function<void(const fs::path& station, const fs::path& original)> settings;
    std::function<fs::path(const fs::path& station)> given;
    bool names_original;
};

void directory_line(const fs::path& station, const std::string& value) {
    Settings s;
    s.working_folder = value;
    save_settings(station / station_file::kSettings, s);
}

fs::path as_is(const fs::path& station) { return station; }

const Case kCases[] = {
    {"no COLOR.INI", {}, as_is, false},
    {"[Directory] naming the folder itself",
     [](const fs::path& st, const fs::path&) { directory_line(st, st.string()); }, as_is, false},
    {"the folder given with a trailing separator",
     [](const fs::path& st, const fs::path&) { directory_line(st, st.string()); },
     [](const fs::path& st) { return fs::path(st.string() + "/"); }, false},
    {"[Directory] spelling the folder another way",
     [](const fs::path& st, const fs::path&) { directory_line(st, (st / "vesk" / "..").string()); },
     as_is, false},
    {"a copied COLOR.INI naming the original station",
     [](const fs::path& st, const fs::path& orig) { directory_line(st, orig.string()); }, as_is,
     true},
    {"[Directory] naming a folder that no longer exists",
     [](const fs::path& st, const fs::path& orig) { directory_line(st, (orig / "gone").string()); },
     as_is, true},
    {"a blank [Directory]", [](const fs::path& st, const fs::path&) { directory_line(st, " "); },
     as_is, false},
    {"a COLOR.INI that is a folder",
     [](const fs::path& st, const fs::path&) { fs::create_directory(st / "COLOR.INI"); }, as_is,
     false},
};

TEST(StationFolder, the_folder_given_is_the_station_whatever_the_settings_name) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path station = dir / "station", original = dir / "original";
        fs::create_directories(station / "vesk");
        fs::create_directories(original);
        if (c.settings) c.settings(station, original);

        const fs::path given = c.given(station);
        const StationFolder folder = StationFolder::given(given);
        EXPECT_EQ(folder.root(), given);
        EXPECT_EQ(folder.vesk(), given / "vesk");
        EXPECT_EQ(folder.observer_file(), given / "OBSERVER.INI");
        const auto other = folder.settings_name_another_folder();
        EXPECT_EQ(other.has_value(), c.names_original);
        if (other && c.names_original) {
            EXPECT_EQ(other->string().rfind(original.string(), 0), 0u);
        }
        // Reading the settings writes nothing.
        EXPECT_FALSE(fs::exists(original / "COLOR.INI"));
    }
}

TEST(StationFolder, a_folder_that_is_missing_or_a_file_is_refused_by_name) {
    TempDir dir;
    write_bytes(dir / "a-file", "x");
    for (const fs::path& bad : {dir / "missing", dir / "a-file", fs::path()}) {
        try {
            StationFolder::given(bad);
            ADD_FAILURE() << bad << " taken as a station";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Working folder " + bad.string() + " does not exist");
        }
    }
}

// The folder the window starts in: kept when it can be used and is not the program's own;
// else the user's own station folder, made when missing.
TEST(WindowStartFolder, leaves_the_programs_folder_and_unusable_ones_for_the_users_station) {
    TempDir dir;
    fs::create_directories(dir / "station");
    fs::create_directories(dir / "Program Files/Skyquilt");
    write_bytes(dir / "a file", "x");
    const fs::path program = dir / "Program Files/Skyquilt";
    const fs::path own = dir / "home/Skyquilt";
    const struct {
        const char* what;
        fs::path started_in;
        fs::path own_station;
        fs::path expected;
        const char* why;  // a part of the reason; nullptr: kept without one
    } cases[] = {
        {"a station folder", dir / "station", own, dir / "station", nullptr},
        {"the program's folder", program, own, own, "is the program's own folder"},
        {"a missing folder", dir / "gone", own, own, "it is not there"},
        {"a file", dir / "a file", own, own, "it is not there"},
        {"no own folder can be made", program, dir / "a file/Skyquilt", program,
         "is the program's own folder, and "},
    };
    for (const auto& c : cases) {
        const StartFolder start = window_start_folder(c.started_in, program, c.own_station);
        EXPECT_EQ(start.folder, c.expected) << c.what;
        if (c.why)
            EXPECT_NE(start.why.find(c.why), std::string::npos) << c.what << ": " << start.why;
        else
            EXPECT_TRUE(start.why.empty()) << c.what << ": " << start.why;
    }
    EXPECT_TRUE(fs::is_directory(own));
    // Nothing was left behind by the look at each folder.
    EXPECT_TRUE(fs::is_empty(program));
    EXPECT_TRUE(fs::is_empty(own));
}

}  // namespace
}  // namespace skyquilt::app
