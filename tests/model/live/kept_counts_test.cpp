// Nothing the station counted is lost: a detection program that empties, rotates or truncates
// its file, a wrong file chosen at a start, a last hour written late while live mode was
// stopped, an hour finished after the hourly refresh, a month file the disk refuses. Live
// runs on a fake clock in a temporary station.
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <optional>

#include "core/data/monthly_file.hpp"
#include "core/station/live_status.hpp"
#include "core/text/key_values.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

namespace fs = std::filesystem;
using skyquilt::testing::write_bytes;

class KeptCountsTest : public ModelTest {
  protected:
    fs::path src() const { return dir.path() / "src"; }

    data::MonthMatrix month_file(const std::string& mmyyyy) const {
        data::MonthMatrix m;
        m.clear();
        data::read_monthly_file(dir.path() / "vesk" / ("Dupont_" + mmyyyy + "vesk.TXT"), m);
        return m;
    }
    std::size_t said(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& t : ui.texts()) n += t.find(part) != std::string::npos;
        return n;
    }
    std::string status_value(const char* key) const {
        const auto status = app::read_live_status(dir.path() / app::kLiveStatusFile);
        if (!status) return {};
        return text::value_of(*status, key).value_or("");
    }
};

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// "YYYYMMDDhh,count" lines of December 2026, days 1 to 5 up to 09h, count day * 10 + hour.
std::vector<std::string> dated_lines() {
    std::vector<std::string> lines;
    for (int d = 1; d <= 5; ++d)
        for (int h = 0; h < 24 && (d < 5 || h < 10); ++h)
            lines.push_back("202612" + two(d) + two(h) + "," + std::to_string(d * 10 + h));
    return lines;
}

// A detection program of each kind, and the ways it can lose what it wrote.
struct Shrink {
    const char* name;
    void (LiveSources::*start)();
    // Writes what the program has by 10:30 on 5 December; the file the start is given.
    std::function<fs::path(KeptCountsTest&, const fs::path& src)> write;
    // Empties, rotates or truncates it.
    std::function<void(const fs::path& src)> shrink;
    int hours_lost;  // of those counted, the hours the shrunk source no longer gives
};

void PrintTo(const Shrink& s, std::ostream* os) { *os << s.name; }

void write_text(const fs::path& file, const std::vector<std::string>& lines) {
    write_bytes(file, text::join_crlf(lines));
}

const Shrink kShrinks[] = {
    {"manalyzer_emptied", &LiveSources::MAnalyzerfile1Click,
     [](KeptCountsTest&, const fs::path& src) {
         write_text(src / "mhdata.DAT", dated_lines());
         return src / "mhdata.DAT";
     },
     [](const fs::path& src) { write_bytes(src / "mhdata.DAT", ""); }, 106},
    {"spectrum_lab_rotated", &LiveSources::SpectrumLab1Click,
     [](KeptCountsTest&, const fs::path& src) {
         write_text(src / "VESK-202612.dat", dated_lines());
         return src / "VESK-202612.dat";
     },
     [](const fs::path& src) {
         fs::rename(src / "VESK-202612.dat", src / "VESK-202612.dat.1");
         write_text(src / "VESK-202612.dat", {"2026120510,7"});
     },
     106},
    {"spectrum_lab_nul_filled", &LiveSources::SpectrumLab1Click,
     [](KeptCountsTest&, const fs::path& src) {
         write_text(src / "VESK-202612.dat", dated_lines());
         return src / "VESK-202612.dat";
     },
     [](const fs::path& src) { write_bytes(src / "VESK-202612.dat", std::string(4000, '\0')); },
     106},
    {"spectrum_lab_truncated", &LiveSources::SpectrumLab1Click,
     [](KeptCountsTest&, const fs::path& src) {
         write_text(src / "VESK-202612.dat", dated_lines());
         return src / "VESK-202612.dat";
     },
     [](const fs::path& src) {
         auto lines = dated_lines();
         lines.resize(24);  // day 1 only
         write_text(src / "VESK-202612.dat", lines);
     },
     82},
    {"msd_day_files_deleted", &LiveSources::MSD1Click,
     [](KeptCountsTest&, const fs::path& src) {
         for (int d = 1; d <= 5; ++d) {
             std::vector<std::string> lines;
             for (int h = 0; h < 24 && (d < 5 || h < 10); ++h)
                 lines.push_back("x | " + std::to_string(d * 10 + h));
             write_text(src / (std::to_string(d) + "-12-26.hor"), lines);
         }
         return src / "5-12-26.hor";
     },
     [](const fs::path& src) {
         for (int d = 1; d <= 4; ++d) fs::remove(src / (std::to_string(d) + "-12-26.hor"));
     },
     96},
    {"meteorv8_today_emptied", &LiveSources::Meteorv801Click,
     [](KeptCountsTest&, const fs::path& src) {
         std::vector<std::string> lines;
         for (int h = 0; h < 10; ++h) lines.push_back(two(h) + ";" + std::to_string(50 + h));
         write_text(src / "05122026.sta", lines);
         return src / "05122026.sta";
     },
     [](const fs::path& src) { write_bytes(src / "05122026.sta", ""); }, 10},
};

class ShrinkTest : public KeptCountsTest, public ::testing::WithParamInterface<Shrink> {};

INSTANTIATE_TEST_SUITE_P(Sources, ShrinkTest, ::testing::ValuesIn(kShrinks),
                         [](const auto& info) { return std::string(info.param.name); });

// The hours already counted keep their counts through the refreshes that follow; the gap is
// said once, in the Messages (and so the log) and in the status.
TEST_P(ShrinkTest, a_shrinking_source_never_turns_counted_hours_back_to_unknown) {
    const Shrink& s = GetParam();
    clock.time = at(2026, 12, 5, 10, 30);
    start_complete();
    const fs::path chosen = s.write(*this, src());
    (model->live.*s.start)();
    model->answer_open_file(chosen);
    const data::MonthMatrix before = month_file("122026");
    ASSERT_EQ(before.at(5, 9), 59);

    s.shrink(src());
    run_until(at(2026, 12, 5, 13, 30));

    const data::MonthMatrix after = month_file("122026");
    for (int d = 1; d <= 5; ++d)
        for (int h = 0; h < 24; ++h)
            if (before.at(d, h) >= 0) {
                EXPECT_GE(after.at(d, h), 0) << "day " << d << " " << h;
            }
    EXPECT_EQ(after.at(5, 9), 59);
    EXPECT_EQ(said("no longer gives " + std::to_string(s.hours_lost) + " hours"), 1u)
        << ::testing::PrintToString(ui.texts());
    EXPECT_NE(status_value(app::status_key::kSourceWarning).find("no longer gives"),
              std::string::npos);
}

// A count the detection program corrects is taken; the hours it no longer gives stay.
TEST_F(KeptCountsTest, a_count_changed_to_another_number_is_taken) {
    clock.time = at(2026, 12, 5, 10, 30);
    start_complete();
    write_text(src() / "VESK-202612.dat", dated_lines());
    model->live.SpectrumLab1Click();
    model->answer_open_file(src() / "VESK-202612.dat");
    write_text(src() / "VESK-202612.dat", {"2026120509,3", "2026120510,8"});
    run_until(at(2026, 12, 5, 11, 30));
    EXPECT_EQ(month_file("122026").at(5, 9), 3);
    EXPECT_EQ(month_file("122026").at(5, 10), 8);
    EXPECT_EQ(month_file("122026").at(1, 0), 10);
}

// A wrong file chosen at a start (Spectrum Lab's per-meteor log for its count file) gives
// nothing: the month already counted is kept, and the start says why.
TEST_F(KeptCountsTest, a_start_on_a_wrong_file_keeps_the_month) {
    clock.time = at(2026, 12, 5, 10, 30);
    start_complete();
    write_text(src() / "VESK-202612.dat", dated_lines());
    model->live.SpectrumLab1Click();
    model->answer_open_file(src() / "VESK-202612.dat");
    model->shell.FormClose();
    model.reset();

    write_text(src() / "meteors.log", {"2026-12-05 10:31:07  S/N 12.5 dB  f=1021 Hz",
                                       "2026-12-05 10:34:55  S/N 8.1 dB  f=998 Hz"});
    clock.time = at(2026, 12, 5, 10, 40);
    start();
    model->timer_fired("timer_go");
    model->live.SpectrumLab1Click();
    model->answer_open_file(src() / "meteors.log");
    EXPECT_EQ(month_file("122026").at(3, 12), 42);
    EXPECT_EQ(prog().matrix.at(3, 12), 42);
    EXPECT_EQ(said("meteors.log no longer gives 106 hours"), 1u)
        << ::testing::PrintToString(ui.texts());
}

// A period's last hour written late while live mode was stopped (at 00:30, resumed at 00:40):
// the start in the new period's first two hours reads the ended period again. Spectrum Lab's
// period is the month, Meteor v 8's the day.
struct LateHour {
    const char* name;
    void (LiveSources::*start)();
    app::DateTime started, stopped, resumed;
    std::vector<std::pair<std::string, std::vector<std::string>>> before;  // file, lines
    std::pair<std::string, std::vector<std::string>> late;                 // the file as after
    const char* resumed_on;
    const char* ended_month;  // MMYYYY
    int day, hour, count;     // the late hour
};

void PrintTo(const LateHour& c, std::ostream* os) { *os << c.name; }

class LateHourTest : public KeptCountsTest, public ::testing::WithParamInterface<LateHour> {};

INSTANTIATE_TEST_SUITE_P(
    Sources, LateHourTest,
    ::testing::Values(
        LateHour{"spectrum_lab_month",
                 &LiveSources::SpectrumLab1Click,
                 at(2026, 12, 31, 22, 30),
                 at(2027, 1, 1, 0, 30),
                 at(2027, 1, 1, 0, 40),
                 {{"VESK-202612.dat", {"2026123121,5", "2026123122,6"}}, {"VESK-202701.dat", {}}},
                 {"VESK-202612.dat", {"2026123121,5", "2026123122,6", "2026123123,99"}},
                 "VESK-202701.dat",
                 "122026",
                 31,
                 23,
                 99},
        LateHour{"meteorv8_day",
                 &LiveSources::Meteorv801Click,
                 at(2026, 12, 14, 22, 30),
                 at(2026, 12, 15, 0, 30),
                 at(2026, 12, 15, 0, 40),
                 {{"14122026.sta", {"21;5", "22;6"}}, {"15122026.sta", {}}},
                 {"14122026.sta", {"21;5", "22;6", "23;7"}},
                 "15122026.sta",
                 "122026",
                 14,
                 23,
                 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LateHourTest, a_start_in_the_new_periods_first_two_hours_reads_the_ended_one_again) {
    const LateHour& c = GetParam();
    clock.time = c.started;
    start_complete();
    for (const auto& [name, lines] : c.before) write_text(src() / name, lines);
    (model->live.*c.start)();
    model->answer_open_file(src() / c.before.front().first);
    run_until(c.stopped);
    model->shell.FormClose();
    model.reset();
    ASSERT_EQ(month_file(c.ended_month).at(c.day, c.hour), -1);

    write_text(src() / c.late.first, c.late.second);
    clock.time = c.resumed;
    start();
    model->timer_fired("timer_go");
    (model->live.*c.start)();
    model->answer_open_file(src() / c.resumed_on);
    EXPECT_EQ(month_file(c.ended_month).at(c.day, c.hour), c.count);
}

// A source emptied just before the month's end: the month-end refresh's read of the ended
// month keeps its counts, and says so once.
TEST_F(KeptCountsTest, a_source_emptied_before_the_months_end_is_said_by_the_month_end_read) {
    clock.time = at(2026, 12, 31, 20, 30);
    start_complete();
    write_text(src() / "VESK-202612.dat", {"2026123119,5", "2026123120,6", "2026123121,7"});
    model->live.SpectrumLab1Click();
    model->answer_open_file(src() / "VESK-202612.dat");
    run_until(at(2026, 12, 31, 23, 50));
    ASSERT_EQ(month_file("122026").at(31, 21), 7);
    write_text(src() / "VESK-202612.dat", {});
    run_until(at(2027, 1, 1, 1, 30));
    EXPECT_EQ(month_file("122026").at(31, 19), 5);
    EXPECT_EQ(month_file("122026").at(31, 21), 7);
    EXPECT_EQ(said("no longer gives 3 hours already counted in 12/2026"), 1u)
        << ::testing::PrintToString(ui.texts());
}

// A month's file the disk refuses (a full disk): the hours the source gave are not taken for
// a silence, and the count file catches up once the disk takes it again. A chart PNG that
// cannot be written is never said to be saved.
class RefusedWritesTest : public KeptCountsTest {
  protected:
    // The refresh at each hour reads a new hour from the source.
    void feed_until(const app::DateTime& end) {
        std::vector<std::string> lines;
        for (int h = 0; h < end.hour; ++h) lines.push_back("20261205" + two(h) + "," + "4");
        write_text(src() / "VESK-202612.dat", lines);
    }
    void start_station() {
        clock.time = at(2026, 12, 5, 10, 30);
        start_complete();
        feed_until(clock.time);
        model->live.SpectrumLab1Click();
        model->answer_open_file(src() / "VESK-202612.dat");
    }
    // `disk_full`: the station's writes fail (the source's are the detection program's).
    void run_fed_until(const app::DateTime& end, bool disk_full = false);
};

// The soft limit of the file size, raised again at the end.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
    void (*old_handler_)(int) = nullptr;
};

void RefusedWritesTest::run_fed_until(const app::DateTime& end, bool disk_full) {
    for (int h = clock.time.hour + 1; h <= end.hour; ++h) {
        feed_until(at(2026, 12, 5, h, 0));
        std::optional<FileSizeLimit> full;
        if (disk_full) full.emplace(200);
        run_until(at(2026, 12, 5, h, 30));
    }
}

TEST_F(RefusedWritesTest, a_full_disk_is_no_silence_and_the_month_catches_up) {
    start_station();
    run_fed_until(at(2026, 12, 5, 15, 30), true);
    EXPECT_EQ(ui.count_events("silence"), 0u) << ::testing::PrintToString(ui.texts());
    EXPECT_EQ(prog().matrix.at(5, 14), 4);
    run_fed_until(at(2026, 12, 5, 16, 30));
    EXPECT_EQ(month_file("122026").at(5, 14), 4);
    EXPECT_EQ(month_file("122026").at(5, 15), 4);
}

TEST_F(RefusedWritesTest, a_png_that_cannot_be_written_is_not_said_saved) {
    start_station();
    ASSERT_EQ(said("Saved vesk/Dupont_122026vesk.TXT and img/Dupont_122026.png"), 1u)
        << ::testing::PrintToString(ui.texts());
    // The PNG's place taken by a folder: every write of it fails, for root too.
    fs::remove(dir.path() / "img" / "Dupont_122026.png");
    fs::create_directories(dir.path() / "img" / "Dupont_122026.png");
    run_fed_until(at(2026, 12, 5, 12, 30));
    EXPECT_EQ(said("Saved vesk/Dupont_122026vesk.TXT and img/Dupont_122026.png"), 1u)
        << ::testing::PrintToString(ui.texts());
    EXPECT_EQ(said("Saved vesk/Dupont_122026vesk.TXT; img/Dupont_122026.png not saved"), 2u)
        << ::testing::PrintToString(ui.texts());
}

}  // namespace
}  // namespace skyquilt::model::testing
