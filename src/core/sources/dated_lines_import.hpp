// The import loop shared by the two sources whose lines carry their own date.
#pragma once

#include <cstddef>
#include <filesystem>

#include "core/data/month_matrix.hpp"
#include "core/sources/progress.hpp"
#include "core/sources/year_month.hpp"

namespace skyquilt::sources::detail {

void import_dated_lines(const std::filesystem::path& file, YearMonth month,
                        std::size_t max_count_chars, ProgressBar bar, data::MonthMatrix& matrix);

}  // namespace skyquilt::sources::detail
