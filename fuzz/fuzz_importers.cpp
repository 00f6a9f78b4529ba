// Any bytes as a detection program's file; the first byte chooses the importer. MAnalyzer
// and Spectrum Lab import the month their file's first line names, so that the fuzzer
// reaches the lines of the month without having to guess it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/sources/count_field.hpp"
#include "core/sources/manalyzer_importer.hpp"
#include "core/sources/meteorv8_importer.hpp"
#include "core/sources/msd_importer.hpp"
#include "core/sources/spectrum_lab_importer.hpp"
#include "fuzz_scratch.hpp"

namespace {

using skyquilt::data::MonthMatrix;
constexpr skyquilt::sources::YearMonth kMonth{2026, 12};
constexpr int kDay = 6;

// Checks that only day 6 may differ from `fill` and that its counts fit `max_count`.
void expect_only_day6(const MonthMatrix& m, std::int32_t fill, std::int32_t max_count) {
    for (int day = 1; day <= skyquilt::data::kDays; ++day)
        for (int hour = 0; hour < skyquilt::data::kHours; ++hour) {
            const auto v = m.at(day, hour);
            if (day != kDay && v != fill) std::abort();
            if (v > max_count) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skyquilt;
    using fuzzing::write_scratch;
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr std::int32_t kAnyCount = INT32_MAX;
    constexpr std::int32_t kSixDigits = 999999;  // what a six-character field can hold
    const sources::YearMonth own_month{sources::number_at(bytes, 1, 4),
                                       sources::number_at(bytes, 5, 2)};
    MonthMatrix m;
    switch (data[0] % 4) {
        case 0:
            sources::import_manalyzer(write_scratch("mhdata.dat", bytes), own_month, m);
            break;
        case 1:
            write_scratch("6-12-26.hor", bytes);  // the only daily file of the folder
            sources::import_msd(fuzzing::scratch_folder(), kMonth, m);
            expect_only_day6(m, data::kNoData, kAnyCount);
            break;
        case 2:
            sources::import_spectrum_lab(write_scratch("VESK-202612.dat", bytes), own_month, m);
            for (const auto& row : m.cells)
                for (const auto v : row)
                    if (v > kSixDigits) std::abort();
            break;
        default:
            for (auto& row : m.cells) row.fill(5);
            sources::import_meteorv8(write_scratch("06122026.sta", bytes), "06122026", kMonth, m);
            expect_only_day6(m, 5, kSixDigits);
            break;
    }
    return 0;
}
