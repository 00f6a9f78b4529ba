// MAnalyzer's hourly data file ("mhdata", *.DAT) into the month count matrix.
#pragma once

#include <filesystem>

#include "core/data/month_matrix.hpp"
#include "core/sources/progress.hpp"
#include "core/sources/year_month.hpp"

namespace skyquilt::sources {

// The month's hours as the file holds them (the window's mhdata_factoryClick): every cell
// starts at -1; lines of other months, and lines whose day or hour has no cell, are
// ignored; a later line for the same hour wins. The count is everything after the last ",".
// Throws std::runtime_error when the file cannot be read; the matrix is then untouched.
void import_manalyzer(const std::filesystem::path& file, YearMonth month, data::MonthMatrix& matrix,
                      const Progress& progress = {});

}  // namespace skyquilt::sources
