// Windows-1252 conversion tables.
#include "core/text/cp1252.hpp"

#include <array>

namespace skyquilt::text {

namespace {

// Code points of bytes 0x80-0x9F; the five undefined bytes map to themselves.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes one code point as one to three UTF-8 bytes. Three are enough because every byte value
// and every entry of kHigh is below 0x10000. Example: 0xE9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char byte_from_codepoint(char32_t cp) {
    // ASCII and 0xA0-0xFF have the same values in both sets, so only 0x80-0x9F needs the linear
    // search of kHigh.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    }
    // The undefined bytes' code points are found in kHigh as well, so they round-trip. Any other
    // code point becomes '?'.
    return '?';
}

}  // namespace

char32_t codepoint_from_cp1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

std::string utf8_from_cp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each byte yields one to three output bytes, so the reserve is only a lower bound.
    for (char c : bytes) append_utf8(out, codepoint_from_cp1252(static_cast<unsigned char>(c)));
    return out;
}

std::string cp1252_from_utf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // extra counts the continuation bytes. A stray continuation byte (0x80-0xBF) gives -1.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        // A sequence cut short by the end of the text also yields one '?' for its lead byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? lead : (lead & (0x3F >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so each byte after it is examined again as a lead of
            // its own.
            ++i;
            continue;
        }
        out += byte_from_codepoint(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace skyquilt::text
