// Modified Julian Date and sexagesimal conversions.
#pragma once

namespace skyquilt::app {

double mjd_from_date(int day, int month, int year, double hour);
void date_from_mjd(double mjd, int& day, int& month, int& year, double& hour);
double degrees_from_dms(int d, int m, double s);
void dms_from_degrees(double x, int& d, int& m, double& s);
// Days in a month, by the difference of the MJDs of the first days of this and the next month.
int days_in_month(int month, int year);

}  // namespace skyquilt::app
