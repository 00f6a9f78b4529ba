// Font loading through fontconfig and FreeType, and text drawing from the glyph cache.
#include "core/chart/font.hpp"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/files/input_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/platform/platform.hpp"
#include "core/text/cp1252.hpp"

namespace skyquilt::chart {

namespace {

// Font files run to a few MiB; the largest CJK collections to some tens.
constexpr std::uint64_t kMaxFontFileBytes = 256u * 1024u * 1024u;

std::runtime_error font_error(std::string_view setting, const std::string& why) {
    return std::runtime_error("Chart font setting \"" + std::string(setting) + "\": " + why);
}

// `family` stays empty when the setting was a path or fontconfig reported none; the constructor
// then takes the face's own family name.
struct FontFile {
    std::string path;
    std::string family;
};

#ifdef _WIN32

// On Windows either separator marks the setting as a file path rather than a face name.
bool is_path(std::string_view setting) {
    return setting.find_first_of("/\\") != std::string_view::npos;
}

// Windows has no fontconfig: the fonts ship in the folder "fonts" beside the program, one
// file a face ("DejaVu Sans:bold" is DejaVuSans-Bold.ttf); a face that is not there falls
// back to DejaVu Sans, as fontconfig substitutes a similar font for a missing one.
FontFile match_font(std::string_view setting) {
    // "DejaVu Sans:bold" splits into family "DejaVu Sans" and style "bold". Spaces are dropped and
    // the style's first letter is raised, giving "DejaVuSans-Bold". Without a colon the style is
    // empty and the stem is "DejaVuSans".
    const std::string_view family = setting.substr(0, setting.find(':'));
    std::string style = setting.find(':') == std::string_view::npos
                            ? ""
                            : std::string(setting.substr(setting.find(':') + 1));
    std::string stem;
    for (const char c : family)
        if (c != ' ') stem += c;
    if (!style.empty()) {
        style[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(style[0])));
        stem += "-" + style;
    }
    const std::filesystem::path folder = app::program_folder() / "fonts";
    // With an error_code, a file that cannot be examined counts as absent and the next candidate
    // is tried.
    std::error_code ec;
    // The requested stem is tried first, then DejaVuSans. Whenever the DejaVuSans file is the one
    // found, the family reported is "DejaVu Sans".
    for (const std::string& name : {stem, std::string("DejaVuSans")}) {
        const std::filesystem::path file = folder / (name + ".ttf");
        if (std::filesystem::is_regular_file(file, ec))
            return {app::path_text(file),
                    name == "DejaVuSans" ? "DejaVu Sans" : std::string(family)};
    }
    throw font_error(setting, "no font file for it in " + app::path_text(folder));
}

#else

// POSIX paths only use '/', so a backslash stays part of a fontconfig name.
bool is_path(std::string_view setting) { return setting.find('/') != std::string_view::npos; }

// fontconfig's best match for a family name or pattern; fontconfig substitutes a similar
// installed font for one that is missing, which is the documented fallback.
FontFile match_font(std::string_view setting) {
    // A fresh configuration for each match, released by the unique_ptr on every return or throw.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                 &FcConfigDestroy);
    if (!config) throw font_error(setting, "fontconfig cannot be initialised");
    const std::string name(setting);
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())), &FcPatternDestroy);
    if (!pattern) throw font_error(setting, "not a font name fontconfig understands");
    // Configuration substitutions and then defaults must be applied to the pattern before
    // FcFontMatch can rank installed fonts against it.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config.get(), pattern.get(), &result), &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        throw font_error(setting, "no installed font matches it");
    // The file and family strings belong to `match`; they are copied into std::string before it is
    // destroyed on return.
    FontFile found{reinterpret_cast<const char*>(file), {}};
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch && family)
        found.family = reinterpret_cast<const char*>(family);
    return found;
}

#endif

// One deleter type serves both handles through overloads on the FreeType handle types.
struct FreeTypeDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

Font::Font(std::string_view setting, double pixels) {
    // A path skips fontconfig entirely, so `family` starts empty here.
    FontFile found = is_path(setting) ? FontFile{std::string(setting), {}} : match_font(setting);

    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) throw font_error(setting, "FreeType cannot start");
    // `face` is declared after `library`, so on any exit the face is freed before the library that
    // made it.
    std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter> library(raw_library);
    // The classic TrueType interpreter hints stems to whole pixels in both directions: at
    // this size that keeps vertical strokes one sharp pixel wide instead of two grey ones.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    // The result is ignored: if the property is refused, FreeType keeps its default interpreter.
    FT_Property_Set(library.get(), "truetype", "interpreter-version", &interpreter);

    // FreeType opens the file by name: a named pipe there would hang it for ever.
    try {
        // The file is checked before FreeType opens it, and its runtime_error is rethrown with the
        // setting's prefix.
        text::check_input_file(found.path, kMaxFontFileBytes);
    } catch (const std::runtime_error& e) {
        throw font_error(setting, e.what());
    }
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), found.path.c_str(), 0, &raw_face) != 0)
        throw font_error(setting, "cannot load the font file " + found.path);
    std::unique_ptr<FT_FaceRec_, FreeTypeDeleter> face(raw_face);
    // Only scalable faces are accepted; FT_Set_Char_Size below sizes outlines to the requested
    // pixels.
    if (!FT_IS_SCALABLE(face.get()))
        throw font_error(setting, found.path + " is not a scalable font");
    // Clamped to 4 to 200 pixels, then scaled to 26.6 fixed point: 12.3 pixels gives lround(787.2)
    // = 787.
    const auto size = static_cast<FT_F26Dot6>(std::lround(std::clamp(pixels, 4.0, 200.0) * 64));
    // At 72 dots per inch a point is a pixel.
    if (FT_Set_Char_Size(face.get(), 0, size, 72, 72) != 0)
        throw font_error(setting, "cannot set the font size");

    file_ = found.path;
    family_ = found.family.empty() && face->family_name ? face->family_name : found.family;
    // The shifts turn 26.6 metrics into whole pixels. The descender is negative, so it is negated:
    // an ascender of 704 (11) and a descender of -192 (-3) give a line height of 14.
    ascent_ = static_cast<int>(face->size->metrics.ascender >> 6);
    line_height_ = ascent_ + static_cast<int>(-(face->size->metrics.descender >> 6));

    // One glyph per CP1252 byte, indexed by the byte itself. A byte whose glyph fails to load or
    // render is skipped and keeps its default-constructed entry.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t code = text::codepoint_from_cp1252(static_cast<unsigned char>(byte));
        const FT_UInt index = FT_Get_Char_Index(face.get(), code);
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // Adding 32 before the shift rounds the advance to the nearest pixel: 470 becomes 502 >> 6
        // = 7.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                              static_cast<std::size_t>(glyph.rows));
        for (int row = 0; row < glyph.rows; ++row) {
            // A row of the FreeType bitmap spans `pitch` bytes, which may exceed the width, so
            // rows are copied one at a time into a tight width x rows buffer.
            const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
            std::copy(src, src + glyph.width,
                      glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
        }
    }
}

int Font::text_width(std::string_view text) const {
    // The sum is kept in 64 bits and capped at INT_MAX, so a very long text cannot overflow the
    // int result.
    long long width = 0;
    for (char c : text) {
        width += glyphs_[static_cast<unsigned char>(c)].advance;
        if (width >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(width);
}

void Font::draw(Canvas& canvas, int x, int y, std::string_view text, Rgb colour,
                Rgb background) const {
    // The line band spans y to y + line_height - 1; a band wholly below or above the canvas draws
    // nothing.
    if (y >= canvas.height() || y + line_height_ <= 0) return;
    // Glyphs past the right edge are never looked at, however long the text.
    long long pen = x;
    std::size_t count = 0;
    // Counts only the glyphs that start left of the right edge; `pen` ends after the last of them.
    while (count < text.size() && pen < canvas.width()) {
        pen += glyphs_[static_cast<unsigned char>(text[count])].advance;
        ++count;
    }
    // The background covers the full line height from x to the end of the counted glyphs, clipped
    // by fill_rect on both sides.
    canvas.fill_rect(x, y, static_cast<int>(std::min<long long>(pen, canvas.width())),
                     y + line_height_, background);

    const int baseline = y + ascent_;
    pen = x;
    std::uint8_t* pixels = canvas.data();
    for (std::size_t i = 0; i < count; ++i) {
        const Glyph& glyph = glyphs_[static_cast<unsigned char>(text[i])];
        const long long left = pen + glyph.left;
        pen += glyph.advance;
        // A glyph wholly left of the canvas is skipped, but the pen has already moved past it, so
        // the later glyphs keep their places.
        if (left + glyph.width <= 0) continue;
        const int top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const int py = top + row;
            if (py < 0 || py >= canvas.height()) continue;
            const std::uint8_t* cover =
                glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
            for (int col = 0; col < glyph.width; ++col) {
                const unsigned a = cover[col];
                const long long px = left + col;
                if (a == 0 || px < 0 || px >= canvas.width()) continue;
                std::uint8_t* p = pixels + static_cast<std::size_t>(py) * canvas.stride() +
                                  static_cast<std::size_t>(px) * 3;
                // Mixes the old pixel and the colour by coverage a/255, rounded: white under black
                // at a = 128 gives (255 * 127 + 127) / 255 = 127.
                p[0] = static_cast<std::uint8_t>((p[0] * (255 - a) + colour.r * a + 127) / 255);
                p[1] = static_cast<std::uint8_t>((p[1] * (255 - a) + colour.g * a + 127) / 255);
                p[2] = static_cast<std::uint8_t>((p[2] * (255 - a) + colour.b * a + 127) / 255);
            }
        }
    }
}

}  // namespace skyquilt::chart
