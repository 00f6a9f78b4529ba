// Modified Julian Date and sexagesimal conversions, with the classic truncating formulas.
#include "core/time/calendar.hpp"

#include <cmath>

namespace skyquilt::app {

namespace {
// Truncation toward zero to an integer value, kept as a double.
double trunc(double x) { return std::trunc(x); }
}  // namespace

double mjd_from_date(int day, int month, int year, double hour) {
    // A YYYYMMDD key: dates up to 15821004 (4 October 1582) take the Julian leap rule, later ones
    // the Gregorian.
    const double key = 10000.0 * year + 100.0 * month + day;
    double y = year;
    double m = month;
    // January and February count as months 13 and 14 of the year before.
    if (month <= 2) {
        m += 12;
        y -= 1;
    }
    double b;
    if (key <= 15821004.1) {
        b = trunc((y + 4716) / 4) - 1181;
    } else {
        b = trunc(y / 400) - trunc(y / 100) + trunc(y / 4);
    }
    // For 1 January 2000: y=1999, m=13, b=484, and 729635-679004+484+428+1 gives 51544.
    return 365.0 * y - 679004.0 + b + trunc(30.6001 * (m + 1)) + day + hour / 24.0;
}

void date_from_mjd(double mjd, int& day, int& month, int& year, double& hour) {
    // The inverse of mjd_from_date: MJD 51544.0 gives a=2451545, alpha=15, c=2453082, e=6715,
    // f=14, hence 1 January 2000 at hour 0.
    const double jd = mjd + 2400000.5;
    const double a = trunc(jd + 0.5);
    double c;
    if (a < 2299161) {
        c = a + 1524;
    } else {
        const double alpha = trunc((a - 1867216.25) / 36524.25);
        c = a + alpha - trunc(alpha / 4) + 1525;
    }
    const double e = trunc((c - 122.1) / 365.25);
    const double dd = 365 * e + trunc(e / 4);
    const double f = trunc((c - dd) / 30.6001);
    day = static_cast<int>(trunc(c - dd + 0.5) - trunc(30.6001 * f));
    month = static_cast<int>(f - 1 - 12 * trunc(f / 14));
    year = static_cast<int>(e - 4715 - trunc((month + 7) / 10.0));
    hour = (jd + 0.5 - a) * 24;
}

double degrees_from_dms(int d, int m, double s) {
    // Any negative part makes the whole angle negative, so (0, -30, 0) gives -0.5.
    const double sign = (d < 0 || m < 0 || s < 0) ? -1.0 : 1.0;
    return sign * (std::abs(d) + std::abs(m) / 60.0 + std::fabs(s) / 3600.0);
}

void dms_from_degrees(double x, int& d, int& m, double& s) {
    const double ax = std::fabs(x);
    d = static_cast<int>(trunc(ax));
    const double t = (ax - d) * 60;
    m = static_cast<int>(trunc(t));
    s = (t - m) * 60;
    // The sign goes on the first non-zero part, as degrees_from_dms reads it: -0.5 gives 0, -30,
    // 0.
    if (x < 0) {
        if (d != 0)
            d = -d;
        else if (m != 0)
            m = -m;
        else
            s = -s;
    }
}

int days_in_month(int month, int year) {
    const int next_month = month == 12 ? 1 : month + 1;
    const int next_year = month == 12 ? year + 1 : year;
    // lround absorbs floating error: (2, 2024) gives 29, and December compares with January of the
    // next year.
    return static_cast<int>(
        std::lround(mjd_from_date(1, next_month, next_year, 0) - mjd_from_date(1, month, year, 0)));
}

}  // namespace skyquilt::app
