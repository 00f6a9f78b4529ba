// Meteor v 8's daily station file (DDMMYYYY.sta) into one day of the month count matrix.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/data/month_matrix.hpp"
#include "core/sources/progress.hpp"
#include "core/sources/year_month.hpp"

namespace skyquilt::sources {

// Day, month and year as eight digits: 06122026 for 6 December 2026.
std::string meteorv8_day_key(int day, YearMonth month);
// The day key followed by ".sta".
std::string meteorv8_file_name(std::string_view day_key);

// Day d of the key from the file (the window's meteorv8_factoryClick), when the key names a
// day of `month`; otherwise nothing changes. Only day d's 24 hours are set to -1 and filled:
// the caller keeps the month's other days (in practice it starts from the existing monthly
// count file). Line layout: hour in positions 1-2, count in at most six characters after
// the last ";"; lines without ";" or with an hour outside 0-23 are ignored, a later line for
// the same hour wins.
// Throws std::runtime_error when the file cannot be read; the matrix is then untouched.
void import_meteorv8(const std::filesystem::path& file, std::string_view day_key, YearMonth month,
                     data::MonthMatrix& matrix, const Progress& progress = {});

}  // namespace skyquilt::sources
