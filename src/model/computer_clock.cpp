// The computer's clock, read as local time or as UT.
#include "model/computer_clock.hpp"

#include <chrono>
#include <ctime>

namespace skyquilt::model {

namespace {

app::DateTime fields_of(const std::tm& t, std::int64_t instant_ms) {
    // The remainder is kept in 0..999 for instants before 1970: -1 ms gives ((-1 % 1000) + 1000) %
    // 1000 = 999.
    const std::int64_t ms = ((instant_ms % 1000) + 1000) % 1000;
    return app::DateTime{static_cast<std::uint16_t>(t.tm_year + 1900),
                         static_cast<std::uint16_t>(t.tm_mon + 1),
                         static_cast<std::uint16_t>(t.tm_mday),
                         static_cast<std::uint16_t>(t.tm_hour),
                         static_cast<std::uint16_t>(t.tm_min),
                         static_cast<std::uint16_t>(t.tm_sec),
                         static_cast<std::uint16_t>(ms)};
}

std::time_t seconds_of(std::int64_t instant_ms) {
    // The division rounds down, not toward zero, so the seconds agree with that remainder: -1 ms
    // gives (-1 - 999) / 1000 = -1 s, that is 23:59:59.999 of the day before.
    return static_cast<std::time_t>(instant_ms >= 0 ? instant_ms / 1000
                                                    : (instant_ms - 999) / 1000);
}

std::int64_t instant_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

app::DateTime local_time_of(std::int64_t instant_ms) {
    const std::time_t s = seconds_of(instant_ms);
    std::tm t{};
#ifdef _WIN32
    // The Windows function takes its arguments in the opposite order to localtime_r.
    localtime_s(&t, &s);
#else
    localtime_r(&s, &t);
#endif
    return fields_of(t, instant_ms);
}

app::DateTime ut_of(std::int64_t instant_ms) {
    const std::time_t s = seconds_of(instant_ms);
    std::tm t{};
#ifdef _WIN32
    gmtime_s(&t, &s);
#else
    gmtime_r(&s, &t);
#endif
    return fields_of(t, instant_ms);
}

std::int64_t instant_of_local(const app::DateTime& local) {
    std::tm t{};
    t.tm_year = local.year - 1900;
    t.tm_mon = local.month - 1;
    t.tm_mday = local.day;
    t.tm_hour = local.hour;
    t.tm_min = local.minute;
    t.tm_sec = local.second;
    // -1 leaves it to mktime to find whether summer time is in force at that local time.
    t.tm_isdst = -1;
    // mktime gives whole local seconds; the milliseconds are added back unchanged.
    return static_cast<std::int64_t>(std::mktime(&t)) * 1000 + local.millisecond;
}

app::DateTime ComputerClock::now() const { return local_time_of(instant_now()); }

app::DateTime ComputerClock::now_ut() const { return ut_of(instant_now()); }

}  // namespace skyquilt::model
