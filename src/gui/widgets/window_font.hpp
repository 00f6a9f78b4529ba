// The window's text: DejaVu Sans at 9 points, the font the window's pages were laid out in (on
// Debian it is the desktop's own). Windows has no DejaVu: the fonts that ship beside the
// program for the charts serve the window too, so every label keeps the width it was given.
#pragma once

namespace skyquilt::gui {

// Call once the application object exists, before any window is made.
void use_window_font();

}  // namespace skyquilt::gui
