// Spectrum Lab importer.
#include "core/sources/spectrum_lab_importer.hpp"

#include <cstdio>

#include "core/sources/dated_lines_import.hpp"

namespace skyquilt::sources {

namespace {
// Spectrum Lab writes the count in a field of at most six characters.
constexpr std::size_t kCountChars = 6;
}  // namespace

std::string spectrum_lab_file_name(YearMonth month) {
    char name[32];
    std::snprintf(name, sizeof name, "VESK-%04d%02d.dat", month.year, month.month);
    return name;
}

void import_spectrum_lab(const std::filesystem::path& file, YearMonth month,
                         data::MonthMatrix& matrix, const Progress& progress) {
    detail::import_dated_lines(file, month, kCountChars, ProgressBar::single_steps(progress),
                               matrix);
}

}  // namespace skyquilt::sources
