// Meteor MSD Soft's daily hour files (D-M-YY.hor) into the month count matrix.
#pragma once

#include <filesystem>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/sources/progress.hpp"
#include "core/sources/year_month.hpp"

namespace skyquilt::sources {

// Day, "-", month, "-", year minus 2000, ".hor", without leading zeros: 6-12-26.hor.
std::string msd_daily_file_name(int day, YearMonth month);

// The month from the daily files in `folder` (the window's msd_factoryClick): every cell
// starts at -1; for each day 1-31 whose file exists, line n of the file is hour n - 1 and
// its count is the text after the last "|" (the whole line when it has none). Lines after
// the 24th have no cell and are ignored. A missing daily file is no error: its day stays -1.
// Throws std::runtime_error when the folder does not exist or a daily file cannot be read;
// the matrix is then untouched.
void import_msd(const std::filesystem::path& folder, YearMonth month, data::MonthMatrix& matrix,
                const Progress& progress = {});

}  // namespace skyquilt::sources
