// Spectrum Lab's monthly data file (VESK-YYYYMM.dat) into the month count matrix.
#pragma once

#include <filesystem>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/sources/progress.hpp"
#include "core/sources/year_month.hpp"

namespace skyquilt::sources {

// "VESK-" + four-digit year + two-digit month + ".dat", e.g. VESK-202612.dat.
std::string spectrum_lab_file_name(YearMonth month);

// As import_manalyzer (the window's spectrum_lab_factoryClick), but the count is read from
// at most six characters after the last ",".
// Throws std::runtime_error when the file cannot be read; the matrix is then untouched.
void import_spectrum_lab(const std::filesystem::path& file, YearMonth month,
                         data::MonthMatrix& matrix, const Progress& progress = {});

}  // namespace skyquilt::sources
