// Counting meteor echoes in the level rows of one picture.
#include "core/hrofft/echo_analysis.hpp"

namespace skyquilt::hrofft {

namespace {

PixelClass class_at(const std::vector<std::uint8_t>& row, int x) {
    if (row.empty()) return PixelClass::unchanged;
    const std::uint8_t* p = &row[static_cast<std::size_t>(x) * 3];
    return classify(p[0], p[1], p[2]);
}

bool ends_echo(PixelClass c) {
    return c == PixelClass::dark || c == PixelClass::cyan || c == PixelClass::other;
}

// One lit pixel of a level: a new echo when the level was not inside one.
void count_lit(bool& inside, std::int32_t& count, std::int32_t& length) {
    if (!inside) ++count;
    ++length;
    inside = true;
}

}  // namespace

EchoAnalysis analyse_rows(const LevelRows& rows) {
    EchoAnalysis analysis;
    if (rows.width < kMinWidth) return analysis;
    EchoResults& r = analysis.results;
    bool inside10 = false, inside20 = false, inside30 = false;
    for (int x = kFirstColumn; x <= rows.width - kRightMargin; ++x) {
        const PixelClass c10 = class_at(rows.row(Level::db10), x);
        const PixelClass c20 = class_at(rows.row(Level::db20), x);
        const PixelClass c30 = class_at(rows.row(Level::db30), x);
        if (ends_echo(c10)) inside10 = false;
        if (ends_echo(c20)) inside20 = false;
        if (ends_echo(c30)) inside30 = false;
        // The 20 and 30 dB rows count only under a lit 10 dB pixel.
        if (c10 != PixelClass::lit) continue;
        if (c20 == PixelClass::lit) count_lit(inside20, r.count20, r.length20);
        if (c30 == PixelClass::lit) count_lit(inside30, r.count30, r.length30);
        analysis.ticks.push_back(x);
        count_lit(inside10, r.count10, r.length10);
    }
    return analysis;
}

}  // namespace skyquilt::hrofft
