// The monthly count file: the network's fixed-width table of hourly counts and station block.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/month_files.hpp"
#include "core/data/month_matrix.hpp"
#include "core/station/observer.hpp"

namespace skyquilt::data {

// Reading: rows are placed by the day number they carry; rows outside 1-31 are ignored and
// rows not in the file keep their values. A cell of "???" or an empty cell gives -1, a cell
// of blanks 0; hours missing from a short line give -1. Line 1 and the station block are
// not read.
void parse_monthly_file(std::string_view bytes, MonthMatrix& matrix);
// Throws std::runtime_error when the file cannot be read; the matrix is then untouched.
void read_monthly_file(const std::filesystem::path& file, MonthMatrix& matrix);

// The largest count of the matrix, at least 1 (the scale maximum).
std::int32_t cherchmax(const MonthMatrix& matrix);

// The heading's month abbreviation: "jan".."dec" for the month of the file being written
// when its month text names a month (01-12); only when it does not (the selectors' "Month"
// placeholder) does the current month text decide; when neither names a month, the month
// text itself.
std::string heading_abbreviation(std::string_view month_text, std::string_view current_month_text);
// The four-character (or longer) cell of one count.
std::string format_cell(std::int32_t value);
// The observer's degree texts as the station block writes them: three digits with leading
// zeros ("2" -> "002"). The window keeps the observer so after each write.
void normalise_degrees(app::Observer& observer);
// The 17 station lines, the degrees written as normalise_degrees leaves them.
std::vector<std::string> station_block(const app::Observer& observer);
// The whole file as bytes (49 CR LF lines); `abbreviation` starts the heading line.
std::string format_monthly_file(const MonthMatrix& matrix, std::string_view abbreviation,
                                const app::Observer& observer);
// Atomic write of format_monthly_file to `file`, under the lock of its folder.
// Throws std::runtime_error naming the file when it cannot be written (the previous file
// then stays whole).
void write_monthly_file(const std::filesystem::path& file, const MonthMatrix& matrix,
                        std::string_view abbreviation, const app::Observer& observer);
// Read, change and write back in one hold of the folder's lock, so that two programs
// updating different days of one month both keep their day: `matrix` is cleared to -1,
// filled from `file` when it exists, passed to `change` and written. `change` may throw;
// the file is then left as it was. Throws std::runtime_error as the two routines above.
void update_monthly_file(const std::filesystem::path& file, MonthMatrix& matrix,
                         std::string_view abbreviation, const app::Observer& observer,
                         const std::function<void(MonthMatrix&)>& change);

}  // namespace skyquilt::data
