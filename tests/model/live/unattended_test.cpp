// A live station left alone across a month end: what its timers find is said unattended
// (for the window's log and status line, never in a box waiting for a click), the new
// month's file not being there yet is said once and at each upload slot, and the silence
// warning counts only the hours the station really lacks.
#include <algorithm>

#include "core/data/monthly_file.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

class UnattendedTest : public ModelTest {
  protected:
    // Spectrum Lab's monthly data file, as it stands: "YYYYMMDDhh,count" lines.
    void write_spectrum_lab(const std::string& yyyymm, const std::vector<std::string>& hours) {
        write_lines("src/VESK-" + yyyymm + ".dat", hours);
    }

    // Spectrum Lab writes each hour's line `delay_s` seconds after the hour ends; the new
    // month's file appears at `january_at` (without lines until its first hour ends).
    std::function<void()> spectrum_lab(int delay_s, const app::DateTime& january_at) {
        return [this, delay_s, january_at] {
            write_spectrum_lab("202612", hours_written(at(2026, 12, 31, 0, 0), 24, 7, delay_s));
            if (naive_ms(clock.time) < naive_ms(january_at)) return;
            write_spectrum_lab("202701", hours_written(at(2027, 1, 1, 0, 0), 3, 9, delay_s));
        };
    }

    // The "YYYYMMDDhh,count" lines of the first `hours` hours of `day` that Spectrum Lab has
    // written by now, each `delay_s` seconds after its hour ends.
    std::vector<std::string> hours_written(const app::DateTime& day, int hours, int count,
                                           int delay_s) const {
        std::vector<std::string> lines;
        for (int h = 0; h < hours; ++h) {
            const long long written = naive_ms(day) + (h + 1) * 3600000LL + delay_s * 1000LL;
            if (naive_ms(clock.time) >= written)
                lines.push_back(std::to_string(day.year) + two(day.month) + two(day.day) + two(h) +
                                "," + std::to_string(count));
        }
        return lines;
    }

    static std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

    // A complete station uploading every ten minutes, live on Spectrum Lab since 22:30.
    void start_station() {
        clock.time = at(2026, 12, 31, 22, 30);
        start_complete();
        model->internet.ftp_dslClick();
        model->internet.ftp_10mnClick();
        spectrum_lab(30, at(2027, 1, 1, 0, 40))();
        model->live.SpectrumLab1Click();
        model->answer_open_file(path("src/VESK-202612.dat"));
        ui.messages.clear();
        ui.events.clear();
    }

    std::size_t messages_containing(const std::string& text) const {
        return static_cast<std::size_t>(std::count_if(
            ui.messages.begin(), ui.messages.end(),
            [&](const Message& m) { return m.text.find(text) != std::string::npos; }));
    }
};

TEST_F(UnattendedTest, a_month_end_with_nobody_there_is_logged_not_boxed) {
    start_station();
    // Dec 31 23h, written at 00:00:30, is read again before the 00:05 slot, which sends
    // December as the month behind, though January's file is not there yet.
    run_until(at(2027, 1, 1, 0, 5, 30), spectrum_lab(30, at(2027, 1, 1, 0, 40)));
    data::MonthMatrix december;
    december.clear();
    data::read_monthly_file(path("vesk/Dupont_122026vesk.TXT"), december);
    EXPECT_EQ(december.at(31, 23), 7);
    run_until(at(2027, 1, 1, 0, 39), spectrum_lab(30, at(2027, 1, 1, 0, 40)));
    // Until January's file is there, no chart goes under January's name: the one shown is
    // still December's.
    EXPECT_FALSE(std::filesystem::exists(path("img/Dupont_012027.jpg")));
    run_until(at(2027, 1, 1, 2, 5, 30), spectrum_lab(30, at(2027, 1, 1, 0, 40)));
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_012027.jpg")));
    // 1h, written at 02:00:30, was read before the 02:05 upload: the status line says so at
    // once, not at the next minute.
    EXPECT_EQ(win().live_status,
              "Live Spectrum Lab, clock local, 0 hours without meteors, 0 without data today");

    ASSERT_FALSE(ui.messages.empty());
    for (const Message& m : ui.messages) {
        EXPECT_TRUE(m.unattended) << m.text;
        EXPECT_FALSE(m.modal) << m.text;
    }
    // The new month's source file missing at the first refresh: said once.
    EXPECT_EQ(messages_containing("VESK-202701.dat"), 1u);
    // Every slot from 00:05 to 00:35 says why nothing went up; Spectrum Lab's January file
    // appears at 00:40, and the 00:45 slot reads the changed source before it uploads.
    EXPECT_EQ(ui.count_events("upload skipped Dupont_012027vesk.TXT is not there yet"), 4u);
    EXPECT_EQ(ui.count_events("rollover 01/2027"), 1u);
    // Dec 31 23h and Jan 1 0h came in: no three hours of silence by 02:05.
    EXPECT_EQ(ui.count_events("silence"), 0u)
        << ::testing::PrintToString(ui.events) << ::testing::PrintToString(ui.texts());
    EXPECT_EQ(messages_containing("No new data"), 0u);
}

// Silence is counted from the last hour that came in, whichever month's file holds it, and
// only once the hour's refresh has read what the source wrote.
TEST_F(UnattendedTest, silence_counts_the_hours_the_station_lacks) {
    start_station();
    // Spectrum Lab stops after Dec 31 23h: three hours later the warning comes, once.
    auto writes = spectrum_lab(30, at(2027, 1, 1, 0, 40));
    const auto stopped = [&] {
        if (naive_ms(clock.time) < naive_ms(at(2027, 1, 1, 0, 30))) writes();
    };
    run_until(at(2027, 1, 1, 2, 59), stopped);
    EXPECT_EQ(ui.count_events("silence"), 0u) << ::testing::PrintToString(ui.events);
    run_until(at(2027, 1, 1, 3, 5), stopped);
    EXPECT_EQ(ui.count_events("silence"), 1u) << ::testing::PrintToString(ui.events);
    EXPECT_EQ(messages_containing("No new data from Spectrum Lab since 00:00"), 1u)
        << ::testing::PrintToString(ui.texts());
}

// A Start pressed by the user answers a click: its messages may open a box.
TEST_F(UnattendedTest, a_click_is_answered_in_a_box) {
    start_complete();
    model->internet.ftp_startClick();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_FALSE(ui.messages.back().unattended) << ui.messages.back().text;
}

}  // namespace
}  // namespace skyquilt::model::testing
