// Debian's desktop font is DejaVu Sans at 9 points already (fontconfig's sans-serif).
#include "gui/widgets/window_font.hpp"

namespace skyquilt::gui {

void use_window_font() {}

}  // namespace skyquilt::gui
