// Any bytes as an HROFFT day file: summed by the level-file writer and rewritten by the
// slot update without crashing; the rewrite is always a well-formed day file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/files/line_file.hpp"
#include "core/hrofft/day_file.hpp"
#include "core/hrofft/level_files.hpp"

using namespace skyquilt::hrofft;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MonthDays days;
    days[0] = sum_day_file(bytes);
    (void)level_table(days, static_cast<int>(size % 6), 1 + static_cast<int>(size % 12));

    DaySlots slots;
    if (size > 0) slots[data[0] % kSlotsPerDay] = EchoResults{1, 2, 3, 4, 5, 6};
    const std::string rewritten = update_day_file(&bytes, slots);
    if (skyquilt::text::split_lines(rewritten).size() != 1 + kSlotsPerDay) std::abort();
    // Rewriting a rewritten file with the same slots changes nothing.
    if (update_day_file(&rewritten, slots) != rewritten) std::abort();
    return 0;
}
