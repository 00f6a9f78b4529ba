// MAnalyzer importer.
#include "core/sources/manalyzer_importer.hpp"

#include "core/sources/count_field.hpp"
#include "core/sources/dated_lines_import.hpp"

namespace skyquilt::sources {

void import_manalyzer(const std::filesystem::path& file, YearMonth month, data::MonthMatrix& matrix,
                      const Progress& progress) {
    // Quarter steps add 25 to the bar per line read, and kWholeField in place of Spectrum Lab's
    // six-character limit takes the whole text after the last comma.
    detail::import_dated_lines(file, month, kWholeField, ProgressBar::quarter_steps(progress),
                               matrix);
}

}  // namespace skyquilt::sources
