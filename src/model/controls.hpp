// The visible state of the window's controls, as plain values the window copies onto widgets.
// Every text is Windows-1252 bytes; the window converts it for display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace skyquilt::model {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Buttons, labels, panels and group boxes: text is the caption.
struct Control {
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool operator==(const Control&) const = default;
};

// A one-line edit; max_length 0 means no limit.
struct Edit {
    std::string text;
    int max_length = 0;
    bool enabled = true;
    bool visible = true;
    bool operator==(const Edit&) const = default;
};

// Radio buttons and check boxes; text is the caption.
struct CheckBox {
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool operator==(const CheckBox&) const = default;
};

// An editable drop-down list: text is what the edit part shows.
struct ComboBox {
    std::string text;
    std::vector<std::string> items;
    bool enabled = true;
    bool visible = true;
    bool operator==(const ComboBox&) const = default;
};

// Vertical scroll bar; position `min` is at the top.
struct ScrollBar {
    int min = 0;
    int max = 100;
    int position = 0;
    bool enabled = true;
    bool visible = true;
    bool operator==(const ScrollBar&) const = default;
};

struct ProgressBar {
    int min = 0;
    int max = 100;
    int position = 0;
    bool visible = true;
    bool operator==(const ProgressBar&) const = default;
};

// A round indicator lamp.
struct Lamp {
    Rgb outline{0, 0, 0};
    Rgb fill{128, 128, 128};
    bool operator==(const Lamp&) const = default;
};

// A picture loaded from a file; an empty path shows the picture filled black, with a red
// column at each of `red_columns` (the 10 dB strip under an HROFFT picture). A non-empty
// `missing_text` is shown in words instead, while there is no real picture to show.
struct Picture {
    std::filesystem::path file;
    std::vector<int> red_columns;
    std::string missing_text;
    bool operator==(const Picture&) const = default;
};

// A text grid; cells[column][row]. The first row and column are fixed (headings).
struct Grid {
    static constexpr int kColumns = 32;
    static constexpr int kRows = 25;
    std::vector<std::vector<std::string>> cells =
        std::vector<std::vector<std::string>>(kColumns, std::vector<std::string>(kRows));
    bool enabled = true;
    bool visible = true;
    std::string& cell(int column, int row) { return cells[column][row]; }
    const std::string& cell(int column, int row) const { return cells[column][row]; }
    bool operator==(const Grid&) const = default;
};

// A menu entry; `present` false means the entry has been removed from the menu.
struct MenuItem {
    std::string text;
    bool present = true;
    bool enabled = true;
    bool separator = false;
    bool operator==(const MenuItem&) const = default;
};

// A window timer. The window runs it while `enabled`, every `interval_ms`, and calls the
// model's tick handler of the same name. One-shot timers are stopped by their own handler.
struct Timer {
    int interval_ms = 1000;
    bool enabled = false;
    bool operator==(const Timer&) const = default;
};

}  // namespace skyquilt::model
