// What the network's server holds, against what the station holds: live runs across a month
// end on a fake clock, each upload waited for as a simulated run does, to a real FTP server on
// 127.0.0.1.
#include <chrono>
#include <cstdio>

#include "core/chart/font.hpp"
#include "core/chart/month_charts.hpp"
#include "core/chart/tracer.hpp"
#include "core/data/monthly_file.hpp"
#include "core/upload/upload_settings.hpp"
#include "hrofft/test_pictures.hpp"
#include "model/model_fixture.hpp"
#include "model/transfers/polled_uploader.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"

namespace skyquilt::model::testing {
namespace {

namespace fs = std::filesystem;
using skyquilt::testing::FtpServer;
using skyquilt::testing::read_bytes;
using skyquilt::testing::serving;
using skyquilt::testing::write_bytes;

enum class Period { Daily3h, TenMinutes };

void PrintTo(Period p, std::ostream* os) {
    *os << (p == Period::Daily3h ? "daily at 3h" : "every 10 min");
}

class ServerCopyTest : public ModelTest {
  protected:
    FtpServer server{serving(dir.path() / "server")};
    PolledUploader polled;
    std::vector<std::string> uploads;  // "hh:mm upload done A B", in order

    // A complete station on a permanent line, uploading to the test server.
    void start_station(Period period) {
        uploader = &polled;
        upload::UploadSettings s;
        s.server = "127.0.0.1";
        s.port = server.port();
        s.password = "pulsar";
        s.connect_timeout_s = 5;
        s.transfer_timeout_s = 15;
        upload::save_upload_settings(path("UPLOAD.INI"), s);
        start_complete();
        ui.on_event = [this](const std::string& e) {
            if (e.rfind("upload ", 0) != 0) return;
            char stamp[16];
            std::snprintf(stamp, sizeof stamp, "%02d:%02d", clock.time.hour, clock.time.minute);
            uploads.push_back(std::string(stamp) + " " + e);
        };
        model->internet.ftp_dslClick();
        if (period == Period::Daily3h) {
            model->internet.ftp_dailyClick();
            model->internet.ftp_hourChange("3h");
        } else {
            model->internet.ftp_10mnClick();
        }
    }
    void finish_upload() {
        // An ended month's upload may follow the current month's at once.
        while (polled.busy()) polled.finish(model->transfers);
    }
    // As a simulated run: the timers in order, each upload ended before the clock moves on.
    void run_until(const app::DateTime& end) {
        ModelTest::run_until(end, [this] { finish_upload(); });
    }

    std::string station(const std::string& sub, const std::string& name) const {
        return read_bytes(dir.path() / sub / name);
    }
    std::string on_server(const std::string& name) const {
        return read_bytes(server.root() / name);
    }
    // The month's upload image as the station's count file of that month draws it, with the
    // histogram on `day`: what the server's JPEG must hold.
    std::string chart_of(const std::string& mmyyyy, int day) const {
        const fs::path elsewhere = dir.path() / "drawn";
        fs::create_directories(elsewhere / "img");
        const chart::Font font(std::string(chart::kDefaultFontSetting));
        const auto written = chart::write_month_charts(
            {dir.path() / "vesk" / ("Dupont_" + mmyyyy + "vesk.TXT"), elsewhere,
             mmyyyy.substr(0, 2), mmyyyy.substr(2), day, model->web_links().network_host()},
            font, prog().observer);
        return read_bytes(written.jpeg);
    }
    std::vector<std::string> uploads_of(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& u : uploads)
            if (u.find(text) != std::string::npos) found.push_back(u);
        return found;
    }
};

class PeriodTest : public ServerCopyTest, public ::testing::WithParamInterface<Period> {};

INSTANTIATE_TEST_SUITE_P(Periods, PeriodTest,
                         ::testing::Values(Period::Daily3h, Period::TenMinutes),
                         [](const auto& info) {
                             return info.param == Period::Daily3h ? "daily_at_3h" : "every_10_min";
                         });

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Spectrum Lab writes the month's last hour 30 s after midnight. The station's December gets
// it when the next upload slot reads the changed source again (a daily station: at the 01:00
// refresh), and the server gets that December, with its chart, at that slot, in an upload of
// its own after January's.
TEST_P(PeriodTest, spectrum_lab_the_ended_months_last_hour_reaches_the_server) {
    const Period period = GetParam();
    {
        clock.time = at(2026, 12, 31, 22, 30);
        std::vector<std::string> december;
        for (int h = 0; h < 23; ++h)
            december.push_back("20261231" + two(h) + "," + std::to_string(10 + h));
        write_lines("src/VESK-202612.dat", december);
        start_station(period);
        model->live.SpectrumLab1Click();
        model->answer_open_file(path("src/VESK-202612.dat"));
        finish_upload();
        run_until(at(2027, 1, 1, 0, 0, 30));
        december.push_back("2026123123,99");
        write_lines("src/VESK-202612.dat", december);
        write_lines("src/VESK-202701.dat", {"2027010100,5", "2027010101,6", "2027010102,7"});
        run_until(at(2027, 1, 1, 3, 30));

        data::MonthMatrix dec;
        dec.clear();
        data::read_monthly_file(path("vesk/Dupont_122026vesk.TXT"), dec);
        EXPECT_EQ(dec.at(31, 23), 99);
        EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), station("vesk", "Dupont_122026vesk.TXT"));
        EXPECT_EQ(on_server("Dupont_122026.jpg"), chart_of("122026", 31));
        EXPECT_EQ(on_server("Dupont_012027vesk.TXT"), station("vesk", "Dupont_012027vesk.TXT"));
        const auto ended = uploads_of("upload done Dupont_122026vesk.TXT Dupont_122026.jpg");
        ASSERT_FALSE(ended.empty());
        // Only the real month change is called a rollover.
        EXPECT_EQ(ui.count_events("rollover"), 1u);
        if (period == Period::Daily3h) {
            // Every upload at the triggers of hour 3, the ended month's right after January's.
            EXPECT_EQ(uploads_of("upload done").size(), 4u) << ::testing::PrintToString(uploads);
            for (const auto& u : uploads) EXPECT_EQ(u.substr(0, 3), "03:") << u;
            EXPECT_EQ(uploads.at(0), "03:05 upload done Dupont_012027vesk.TXT Dupont_012027.jpg");
            EXPECT_EQ(uploads.at(1), "03:05 upload done Dupont_122026vesk.TXT Dupont_122026.jpg");
        } else {
            // Its last upload comes at 00:05: the slot reads the changed source again first,
            // and the late hour goes up at once, not after the 01:00 refresh.
            EXPECT_EQ(ended.back().substr(0, 5), "00:05") << ::testing::PrintToString(uploads);
        }
    }
}

// A power cut between the catch-up that changed the ended month and the next upload slot:
// the restarted station still sends that month.
TEST_F(ServerCopyTest, an_ended_month_waiting_for_the_server_survives_a_power_cut) {
    clock.time = at(2026, 12, 31, 22, 30);
    std::vector<std::string> december = {"2026123122,5"};
    write_lines("src/VESK-202612.dat", december);
    start_station(Period::Daily3h);
    model->live.SpectrumLab1Click();
    model->answer_open_file(path("src/VESK-202612.dat"));
    run_until(at(2026, 12, 31, 23, 30));
    december.push_back("2026123123,8");
    write_lines("src/VESK-202612.dat", december);
    write_lines("src/VESK-202701.dat", {"2027010100,1"});
    run_until(at(2027, 1, 1, 0, 30));
    model.reset();  // the power cut: nothing saved, nothing uploaded
    EXPECT_TRUE(uploads.empty());

    clock.time = at(2027, 1, 1, 2, 0);
    start_station(Period::Daily3h);
    model->live.SpectrumLab1Click();
    model->answer_open_file(path("src/VESK-202701.dat"));
    run_until(at(2027, 1, 1, 3, 10));
    EXPECT_EQ(uploads_of("03:05 upload done Dupont_122026vesk.TXT Dupont_122026.jpg").size(), 1u)
        << ::testing::PrintToString(uploads);
    EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), station("vesk", "Dupont_122026vesk.TXT"));
    data::MonthMatrix dec;
    dec.clear();
    data::read_monthly_file(path("vesk/Dupont_122026vesk.TXT"), dec);
    EXPECT_EQ(dec.at(31, 23), 8);
    // Sent once: the record no longer names it.
    run_until(at(2027, 1, 1, 3, 30));
    EXPECT_EQ(uploads_of("upload done Dupont_122026vesk.TXT").size(), 1u);
}

// Meteor v 8 writes one file a day: days that came while live mode was down are brought in by
// the next start, or by the refresh after a clock that jumped forward.
class MissedDaysTest : public ServerCopyTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Ways, MissedDaysTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "a_restart" : "a_clock_jump";
});

TEST_P(MissedDaysTest, meteorv8_brings_in_every_day_missed) {
    const bool restart = GetParam();  // false: the clock jumps forward in one run
    {
        clock.time = at(2026, 12, 30, 10, 30);
        write_lines("src/30122026.sta", {"09;4"});
        start_station(Period::TenMinutes);
        model->live.Meteorv801Click();
        model->answer_open_file(path("src/30122026.sta"));
        run_until(at(2026, 12, 30, 11, 30));
        write_lines("src/30122026.sta", {"09;4", "22;8"});
        write_lines("src/31122026.sta", {"05;6", "23;7"});
        write_lines("src/01012027.sta", {"00;3", "01;2"});
        write_lines("src/02012027.sta", {"11;1"});
        if (restart) {
            model->shell.FormClose();
            model.reset();
            clock.time = at(2027, 1, 2, 12, 0);
            start_station(Period::TenMinutes);
            model->live.Meteorv801Click();
            model->answer_open_file(path("src/02012027.sta"));
        } else {
            clock.time = at(2027, 1, 2, 12, 0);
        }
        run_until(at(2027, 1, 2, 13, 30));

        data::MonthMatrix dec, jan;
        dec.clear();
        jan.clear();
        data::read_monthly_file(path("vesk/Dupont_122026vesk.TXT"), dec);
        data::read_monthly_file(path("vesk/Dupont_012027vesk.TXT"), jan);
        EXPECT_EQ(dec.at(30, 22), 8);
        EXPECT_EQ(dec.at(31, 5), 6);
        EXPECT_EQ(dec.at(31, 23), 7);
        EXPECT_EQ(jan.at(1, 1), 2);
        EXPECT_EQ(jan.at(2, 11), 1);
        // December changed after its last upload: the server gets it again.
        EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), station("vesk", "Dupont_122026vesk.TXT"));
        EXPECT_EQ(on_server("Dupont_012027vesk.TXT"), station("vesk", "Dupont_012027vesk.TXT"));
    }
}

// HROFFT's last picture of the month comes after the tick that expected it. The station's
// December counts it, and the server gets that December with December's chart; January's
// images hold January's chart. A daily upload comes in its hour only, besides the start's.
TEST_P(PeriodTest, hrofft_a_late_last_picture_and_each_months_own_chart) {
    const Period period = GetParam();
    {
        const auto put = [&](const std::string& name, std::uint32_t seed) {
            const fs::path p = dir.path() / "pics" / name;
            write_bytes(p, skyquilt::testing::encode_png(
                               skyquilt::testing::spectrogram_picture(64, 40, seed)));
            fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
            return p;
        };
        for (int m = 0; m < 50; m += 10) put("ab26123122" + two(m) + ".PNG", 1 + m);
        clock.time = at(2026, 12, 31, 22, 55);
        start_station(period);
        model->hrofft.HROFFT1Click();
        model->answer_open_file(put("ab2612312250.PNG", 7));
        finish_upload();
        ASSERT_EQ(uploads.size(), 1u) << "the start's own upload";
        EXPECT_EQ(uploads[0], "22:55 upload done Dupont_122026vesk.TXT Dupont_122026.jpg");
        run_until(at(2026, 12, 31, 23, 59));
        put("ab2701010000.PNG", 11);
        run_until(at(2027, 1, 1, 0, 3));
        const std::string december_before = station("vesk", "Dupont_122026vesk.TXT");
        put("ab2612312350.PNG", 9);  // late: its tick was at 00:01
        for (int h = 0; h < 3; ++h)
            for (int m = h == 0 ? 10 : 0; m < 60; m += 10)
                put("ab270101" + two(h) + two(m) + ".PNG", 20 + 60 * h + m);
        run_until(at(2027, 1, 1, 3, 30));

        EXPECT_NE(station("vesk", "Dupont_122026vesk.TXT"), december_before);
        EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), station("vesk", "Dupont_122026vesk.TXT"));
        EXPECT_EQ(on_server("Dupont_122026.jpg"), chart_of("122026", 31));
        EXPECT_EQ(on_server("Dupont_012027vesk.TXT"), station("vesk", "Dupont_012027vesk.TXT"));
        EXPECT_EQ(on_server("Dupont_012027.jpg"), station("img", "Dupont_012027.jpg"));
        EXPECT_FALSE(uploads_of("upload done Dupont_122026vesk.TXT").empty());
        if (period == Period::Daily3h) {
            for (std::size_t i = 1; i < uploads.size(); ++i)
                EXPECT_EQ(uploads[i].substr(0, 3), "03:") << uploads[i];
            EXPECT_EQ(uploads_of("upload done Dupont_012027").size(), 3u)
                << ::testing::PrintToString(uploads);
        } else {
            // No upload ever pairs one month's count file with another month's chart.
            for (const auto& u : uploads_of("upload done"))
                EXPECT_TRUE(u.find("_122026vesk.TXT Dupont_122026.jpg") != std::string::npos ||
                            u.find("_012027vesk.TXT Dupont_012027.jpg") != std::string::npos)
                    << u;
        }
    }
}

// The month's last picture comes on time and is processed at 00:01 on the 1st, when the
// clock set back by 9.36 minutes still reads December: December's images keep December's
// chart, and every upload pairs a month's count file with that month's chart.
TEST_F(ServerCopyTest, hrofft_each_months_images_hold_that_months_chart) {
    const auto put = [&](const std::string& name, std::uint32_t seed) {
        const fs::path p = dir.path() / "pics" / name;
        write_bytes(
            p, skyquilt::testing::encode_png(skyquilt::testing::spectrogram_picture(64, 40, seed)));
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return p;
    };
    clock.time = at(2026, 12, 31, 23, 42);
    start_station(Period::TenMinutes);
    model->hrofft.HROFFT1Click();
    model->answer_open_file(put("ab2612312330.PNG", 3));
    finish_upload();
    put("ab2612312340.PNG", 4);
    put("ab2612312350.PNG", 5);
    put("ab2701010000.PNG", 6);
    put("ab2701010010.PNG", 7);
    run_until(at(2027, 1, 1, 0, 30));

    EXPECT_EQ(ui.count_events("rollover 01/2027"), 1u);
    EXPECT_EQ(station("img", "Dupont_122026.jpg"), chart_of("122026", 31));
    EXPECT_EQ(on_server("Dupont_122026.jpg"), chart_of("122026", 31));
    EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), station("vesk", "Dupont_122026vesk.TXT"));
    EXPECT_EQ(on_server("Dupont_012027.jpg"), station("img", "Dupont_012027.jpg"));
    for (const auto& u : uploads_of("upload done"))
        EXPECT_TRUE(u.find("_122026vesk.TXT Dupont_122026.jpg") != std::string::npos ||
                    u.find("_012027vesk.TXT Dupont_012027.jpg") != std::string::npos)
            << u;
    EXPECT_EQ(uploads_of("00:05 upload done Dupont_012027vesk.TXT").size(), 1u)
        << ::testing::PrintToString(uploads);
}

// A monthly count file followed in its own folder: it is what the server gets, and at the
// month's end nothing is made up while the new month's file is not there yet.
TEST_F(ServerCopyTest, a_followed_file_is_sent_as_it_is_and_a_missing_one_is_skipped) {
    clock.time = at(2026, 12, 31, 23, 30);
    start_station(Period::TenMinutes);
    data::MonthMatrix full;
    full.clear();
    for (int d = 1; d <= 31; ++d) full.at(d, 12) = d;
    auto observer = prog().observer;
    const fs::path followed = dir.path() / "elsewhere" / "Dupont_122026vesk.TXT";
    fs::create_directories(followed.parent_path());
    data::write_monthly_file(followed, full, "dec", observer);
    model->vesk.AllVESKfiles1Click();
    model->answer_open_file(followed);
    run_until(at(2027, 1, 1, 0, 12));

    EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), read_bytes(followed));
    EXPECT_EQ(uploads_of("upload done Dupont_122026vesk.TXT").size(), 3u)
        << ::testing::PrintToString(uploads);  // 23:35, 23:45, 23:55
    EXPECT_FALSE(fs::exists(dir.path() / "vesk" / "Dupont_122026vesk.TXT"));
    EXPECT_FALSE(fs::exists(dir.path() / "vesk" / "Dupont_012027vesk.TXT"));
    EXPECT_EQ(uploads_of("00:05 upload skipped Dupont_012027vesk.TXT is not there yet").size(), 1u)
        << ::testing::PrintToString(uploads);
    EXPECT_TRUE(uploads_of("upload aborted").empty());
    EXPECT_EQ(ui.count_events("rollover"), 1u);
    std::size_t said = 0;
    for (const auto& t : ui.texts()) said += t.find("is not there yet") != std::string::npos;
    EXPECT_EQ(said, 1u);

    data::MonthMatrix january;
    january.clear();
    january.at(1, 0) = 4;
    data::write_monthly_file(dir.path() / "elsewhere" / "Dupont_012027vesk.TXT", january, "jan",
                             observer);
    run_until(at(2027, 1, 1, 0, 30));
    EXPECT_EQ(prog().matrix.at(1, 0), 4);
    EXPECT_EQ(on_server("Dupont_012027vesk.TXT"),
              read_bytes(dir.path() / "elsewhere" / "Dupont_012027vesk.TXT"));
}

// A chart that cannot be written (a full disk) must not let the old JPEG go up as done.
TEST_F(ServerCopyTest, an_upload_whose_chart_could_not_be_written_is_aborted) {
    clock.time = at(2026, 12, 14, 10, 30);
    write_lines("src/VESK-202612.dat", {"2026121409,5"});
    start_station(Period::TenMinutes);
    model->live.SpectrumLab1Click();
    model->answer_open_file(path("src/VESK-202612.dat"));
    run_until(at(2026, 12, 14, 10, 36));
    ASSERT_EQ(uploads_of("upload done").size(), 1u);
    const std::string sent = on_server("Dupont_122026.jpg");
    // The JPEG's place taken by a folder: every write of it fails, for root too.
    fs::remove(path("img/Dupont_122026.jpg"));
    fs::create_directories(path("img/Dupont_122026.jpg"));
    write_lines("src/VESK-202612.dat", {"2026121409,5", "2026121410,9"});
    run_until(at(2026, 12, 14, 11, 6));
    const auto aborted = uploads_of("upload aborted the chart could not be written");
    EXPECT_EQ(aborted.size(), 3u) << ::testing::PrintToString(uploads);  // 10:45 to 11:05
    EXPECT_EQ(on_server("Dupont_122026.jpg"), sent);
    EXPECT_EQ(prog().transfers_aborted, 3);
    fs::remove_all(path("img/Dupont_122026.jpg"));
    run_until(at(2026, 12, 14, 11, 16));
    EXPECT_EQ(uploads.back().substr(0, 17), "11:15 upload done") << uploads.back();
}

// The month's last upload finds the server down, or a daily period at 0h sent the month's last
// day with one hour: the ended month's file changed after its last upload done, though the
// first refresh of the new month found nothing more for it. The next slot that reaches the
// server sends it, each month in an upload of its own.
struct LastUpload {
    const char* name;
    bool daily_at_0h;  // else every ten minutes, the server down 23:00-02:00
    app::DateTime started, end;
};

void PrintTo(const LastUpload& c, std::ostream* os) { *os << c.name; }

class LastUploadTest : public ServerCopyTest, public ::testing::WithParamInterface<LastUpload> {
  protected:
    void point_at(int port) {
        upload::UploadSettings s;
        s.server = "127.0.0.1";
        s.port = port;
        s.password = "pulsar";
        s.connect_timeout_s = 5;
        s.transfer_timeout_s = 15;
        upload::save_upload_settings(path("UPLOAD.INI"), s);
    }
    // Spectrum Lab writes each hour when it ends, and nothing for 31 December's 23h (the
    // receiver off): the new month's first refresh finds nothing more for December.
    void feed(const app::DateTime& now) {
        std::vector<std::string> december, january;
        for (int d = 30; d <= 31; ++d)
            for (int h = 0; h < 23 || (d == 30 && h == 23); ++h)
                if (naive_ms(at(2026, 12, d, h, 0)) + 3600000 <= naive_ms(now))
                    december.push_back("202612" + two(d) + two(h) + "," + std::to_string(h + d));
        for (int h = 0; h < 4; ++h)
            if (naive_ms(at(2027, 1, 1, h, 0)) + 3600000 <= naive_ms(now))
                january.push_back("20270101" + two(h) + "," + std::to_string(h + 1));
        write_lines("src/VESK-202612.dat", december);
        write_lines("src/VESK-202701.dat", january);
    }
    // Each hour's line written as the hour ends, just before the refresh that reads it.
    void run_fed_until(const app::DateTime& end) {
        for (;;) {
            const std::int64_t next_hour = (naive_ms(clock.time) / 3600000 + 1) * 3600000;
            if (next_hour > naive_ms(end)) {
                run_until(end);
                return;
            }
            run_until(from_naive_ms(next_hour - 1000));
            feed(from_naive_ms(next_hour));
            run_until(from_naive_ms(next_hour));
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Cases, LastUploadTest,
                         ::testing::Values(LastUpload{"daily_at_0h", true, at(2026, 12, 31, 0, 30),
                                                      at(2027, 1, 1, 0, 30)},
                                           LastUpload{"server_down_from_23h_to_2h", false,
                                                      at(2026, 12, 31, 22, 30),
                                                      at(2027, 1, 1, 2, 30)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LastUploadTest, the_server_ends_with_the_stations_last_word_for_both_months) {
    const LastUpload& c = GetParam();
    clock.time = c.started;
    feed(clock.time);
    start_station(c.daily_at_0h ? Period::Daily3h : Period::TenMinutes);
    if (c.daily_at_0h) model->internet.ftp_hourChange("0h");
    model->live.SpectrumLab1Click();
    model->answer_open_file(path("src/VESK-202612.dat"));
    finish_upload();
    if (c.daily_at_0h) {
        run_fed_until(c.end);
    } else {
        run_fed_until(at(2026, 12, 31, 23, 0));
        point_at(skyquilt::testing::closed_port());
        run_fed_until(at(2027, 1, 1, 0, 6));
        // The slot's own upload and December's, each with its own event.
        EXPECT_EQ(uploads_of("00:05 upload aborted").size(), 2u)
            << ::testing::PrintToString(uploads);
        run_fed_until(at(2027, 1, 1, 2, 0));
        point_at(server.port());
        run_fed_until(c.end);
    }
    EXPECT_EQ(on_server("Dupont_122026vesk.TXT"), station("vesk", "Dupont_122026vesk.TXT"));
    EXPECT_EQ(on_server("Dupont_122026.jpg"), station("img", "Dupont_122026.jpg"));
    EXPECT_EQ(on_server("Dupont_012027vesk.TXT"), station("vesk", "Dupont_012027vesk.TXT"));
    data::MonthMatrix dec;
    dec.clear();
    data::read_monthly_file(path("vesk/Dupont_122026vesk.TXT"), dec);
    EXPECT_EQ(dec.at(31, 22), 53);
    // Once the server holds it, December goes up no more.
    const auto sent = uploads_of("upload done Dupont_122026vesk.TXT").size();
    run_fed_until(from_naive_ms(naive_ms(c.end) + 30 * 60000));
    EXPECT_EQ(uploads_of("upload done Dupont_122026vesk.TXT").size(), sent);
}

// A detection program that writes each finished hour 30 s after the hour: the hourly
// station's upload at hh:05 reads it again first, so the hour reaches the server at once.
TEST_F(ServerCopyTest, an_hour_written_late_reaches_the_server_at_the_next_slot) {
    clock.time = at(2026, 12, 14, 9, 30);
    std::vector<std::string> lines = {"2026121408,3"};
    write_lines("src/VESK-202612.dat", lines);
    start_station(Period::TenMinutes);
    model->internet.ftp_hourlyClick();
    model->live.SpectrumLab1Click();
    model->answer_open_file(path("src/VESK-202612.dat"));
    int written_hour = 8;
    ModelTest::run_until(at(2026, 12, 14, 12, 10), [&] {
        finish_upload();
        const app::DateTime t = clock.time;
        if (t.minute == 0 && t.second >= 30 && written_hour != t.hour - 1) {
            written_hour = t.hour - 1;
            lines.push_back("20261214" + two(written_hour) + "," + std::to_string(written_hour));
            write_lines("src/VESK-202612.dat", lines);
        }
    });
    data::MonthMatrix sent;
    sent.clear();
    write_bytes(path("sent.TXT"), on_server("Dupont_122026vesk.TXT"));
    data::read_monthly_file(path("sent.TXT"), sent);
    EXPECT_EQ(sent.at(14, 11), 11);
    EXPECT_EQ(uploads_of("12:05 upload done Dupont_122026vesk.TXT").size(), 1u)
        << ::testing::PrintToString(uploads);
}

}  // namespace
}  // namespace skyquilt::model::testing
