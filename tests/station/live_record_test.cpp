// The live record: read by key whatever the order, a folder from before it carried over once
// (the start's file from SKYQUILT.INI, its source from COLOR.INI), and SKYQUILT.INI left with
// the user's options.
#include "core/station/live_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

void write_color_ini(const std::filesystem::path& folder, const std::string& source) {
    Settings s;
    s.working_folder = s.source_folder = folder.string();
    s.live_source = source;
    save_settings(folder / "COLOR.INI", s);
}

TEST(LiveRecord, is_written_whole_and_read_back_by_key) {
    TempDir dir;
    const LiveRecord r{"Meteor v 8", "/data/Meteor Data/31122026.sta", true, 2026, 12, 31, ""};
    write_live_record(dir.path(), r);
    EXPECT_EQ(read_live_record(dir.path()), r);
    // Keys in another order, in other letter case, with lines the program does not know.
    write_bytes(dir.path() / kLiveRecordFile,
                crlf({"[month]", "7", "[Something New]", "x", "[Live Source]", "MSD", "[YEAR]",
                      "2026", "[Resume]", "no", "[Live File]", "/src/14-7-26.hor"}));
    const auto read = read_live_record(dir.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->source, "MSD");
    EXPECT_EQ(read->file, "/src/14-7-26.hor");
    EXPECT_FALSE(read->resumable);
    EXPECT_EQ(read->year, 2026);
    EXPECT_EQ(read->month, 7);
}

// A station from before the record: LIVE.INI held the month only, SKYQUILT.INI the start's
// file and COLOR.INI its source.
struct OldStation {
    const char* name;
    const char* color_source;     // COLOR.INI's live source
    const char* old_record_from;  // LIVE.INI's source, "" for no LIVE.INI
    const char* live_file;        // SKYQUILT.INI's [LIVE FILE]
    bool has_record;
    const char* source;
    bool resumable;
    int month;  // the month brought in that the record keeps
};

class LiveRecordCarriedOver : public ::testing::TestWithParam<OldStation> {};

TEST_P(LiveRecordCarriedOver, from_the_old_files) {
    const OldStation& c = GetParam();
    TempDir dir;
    write_color_ini(dir.path(), c.color_source);
    if (*c.old_record_from)
        write_bytes(dir.path() / kLiveRecordFile,
                    crlf({"[Live Source]", c.old_record_from, "[Year]", "2026", "[Month]", "11",
                          "[Day]", "0", "[Picture]", ""}));
    ProgramOptions options;
    options.silence_hours = 5;
    options.live_file = c.live_file;
    save_program_options(dir.path() / kProgramOptionsFile, options);

    const auto read = read_live_record(dir.path());
    ASSERT_EQ(read.has_value(), c.has_record);
    if (!read) return;
    EXPECT_EQ(read->source, c.source);
    EXPECT_EQ(read->file, c.live_file);
    EXPECT_EQ(read->resumable, c.resumable);
    EXPECT_EQ(read->month, c.month);

    // Carried over once: the same record from LIVE.INI alone, and SKYQUILT.INI keeps the
    // user's options without the file.
    carry_over_live_start(dir.path());
    EXPECT_EQ(read_live_record(dir.path()), read);
    const ProgramOptions kept = load_program_options(dir.path() / kProgramOptionsFile);
    EXPECT_EQ(kept.live_file, "");
    EXPECT_EQ(kept.silence_hours, 5);
    EXPECT_EQ(read_bytes(dir.path() / kProgramOptionsFile).find("LIVE FILE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiveRecordCarriedOver,
    ::testing::Values(
        OldStation{"same_source", "MSD", "MSD", "/src/14-7-26.hor", true, "MSD", true, 11},
        OldStation{"no_old_record", "Spectrum Lab", "", "/sl/VESK-202612.dat", true, "Spectrum Lab",
                   true, 0},
        // The month was MSD's; the start to resume follows a VESK file: the month is not its.
        OldStation{"another_source_started", "VESK FILE", "MSD", "/vesk/Dupont_122026vesk.TXT",
                   true, "VESK FILE", true, 0},
        // Stopped: nothing to resume, the month kept for the next start of its source.
        OldStation{"stopped", "MSD", "MSD", "", true, "MSD", false, 11},
        OldStation{"never_live", "", "", "", false, "", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveRecord, a_folder_already_carried_over_is_left_as_it_is) {
    TempDir dir;
    const LiveRecord r{"HROFFT", "/pics/ab2612312350.PNG", false, 2026, 12, 0, ""};
    write_live_record(dir.path(), r);
    // A SKYQUILT.INI copied in from an older station still names a start: the record wins.
    ProgramOptions options;
    options.live_file = "/elsewhere/RS2607141500.png";
    save_program_options(dir.path() / kProgramOptionsFile, options);
    EXPECT_EQ(read_live_record(dir.path()), r);
}

}  // namespace
}  // namespace skyquilt::app
