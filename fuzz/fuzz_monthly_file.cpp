// Any bytes as a monthly count file; whatever is read must survive a write and a re-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/data/monthly_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skyquilt;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    data::MonthMatrix read;
    read.clear();
    data::parse_monthly_file(bytes, read);
    if (data::cherchmax(read) < 1) std::abort();

    // The file keeps no negative count but -1 ("??? ").
    data::MonthMatrix expected = read;
    for (auto& row : expected.cells)
        for (auto& v : row)
            if (v < 0) v = data::kNoData;
    app::Observer observer;
    data::MonthMatrix again;
    again.clear();
    data::parse_monthly_file(data::format_monthly_file(read, "jan", observer), again);
    if (!(again == expected)) std::abort();
    return 0;
}
