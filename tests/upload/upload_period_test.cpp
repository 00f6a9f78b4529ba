// The live schedule's uploads over a day, from a fake clock ticking through it the way the
// live timers do: each tick at a new minute arms the upload timer when the minute that
// ended was 4, 14, ..., 54; the armed timer then decides with the clock of that tick.
#include "core/upload/upload_period.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace skyquilt::upload {
namespace {

using app::Connection;
using app::Period;

struct Schedule {
    Connection connection;
    Period period;
    int daily_hour;
};

// A day of live ticks every `tick_minutes` minutes from 00:00; the times that upload.
std::vector<std::string> uploads_over_a_day(const Schedule& s, int tick_minutes) {
    std::vector<std::string> times;
    int last_minute = -1;
    for (int clock = 0; clock < 24 * 60; clock += tick_minutes) {
        const int hour = clock / 60, minute = clock % 60;
        if (minute == last_minute) continue;
        const bool armed = s.connection != Connection::NoInternet && arms_transfer(last_minute);
        last_minute = minute;
        if (!armed) continue;
        if (upload_due({s.connection, s.period, s.daily_hour, hour, minute})) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
            times.emplace_back(text);
        }
    }
    return times;
}

std::vector<std::string> every_trigger_of_hours(std::initializer_list<int> hours) {
    std::vector<std::string> out;
    for (int h : hours)
        for (int m = 5; m < 60; m += 10) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", h, m);
            out.emplace_back(text);
        }
    return out;
}

TEST(UploadPeriod, a_day_of_live_ticks_uploads_at_the_chosen_period) {
    std::vector<std::string> hourly;
    for (int h = 0; h < 24; ++h) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:05", h);
        hourly.emplace_back(text);
    }
    struct Case {
        const char* name;
        Schedule schedule;
        int tick_minutes;
        std::vector<std::string> expected;  // empty with count set: only the count is checked
        std::size_t count;
    };
    const Case cases[] = {
        {"no connection", {Connection::NoInternet, Period::TenMinutes, 0}, 1, {}, 0},
        {"every 10 minutes", {Connection::Dsl, Period::TenMinutes, 0}, 1, {}, 144},
        {"hourly", {Connection::Modem, Period::Hourly, 0}, 1, hourly, 24},
        {"hourly, ticks every 2 minutes miss minute 5",
         {Connection::Dsl, Period::Hourly, 0},
         2,
         {},
         0},
        {"every 6 hours",
         {Connection::Dsl, Period::SixHours, 0},
         1,
         every_trigger_of_hours({0, 6, 12, 18}),
         24},
        {"every 12 hours",
         {Connection::Dsl, Period::TwelveHours, 0},
         1,
         every_trigger_of_hours({0, 12}),
         12},
        {"daily at 3h", {Connection::Dsl, Period::Daily, 3}, 1, every_trigger_of_hours({3}), 6},
        {"daily at 23h",
         {Connection::Modem, Period::Daily, 23},
         1,
         every_trigger_of_hours({23}),
         6},
    };
    for (const Case& c : cases) {
        const auto times = uploads_over_a_day(c.schedule, c.tick_minutes);
        EXPECT_EQ(times.size(), c.count) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(times, c.expected) << c.name;
        }
    }
}

TEST(UploadPeriod, only_the_minutes_ending_in_4_arm_the_upload_timer) {
    std::vector<int> arming;
    for (int m = -1; m < 60; ++m)
        if (arms_transfer(m)) arming.push_back(m);
    EXPECT_EQ(arming, (std::vector<int>{4, 14, 24, 34, 44, 54}));
}

}  // namespace
}  // namespace skyquilt::upload
