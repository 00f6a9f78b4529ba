// The options a run of the program gives the model at its construction.
#pragma once

#include <optional>
#include <string>

#include "core/chart/font.hpp"

namespace skyquilt::model {

struct ModelOptions {
    // The chart font: a fontconfig family or a font file path.
    std::string font_setting{chart::kDefaultFontSetting};
    // The clock chosen for this run only (true: UT, false: local), over SKYQUILT.INI's.
    std::optional<bool> clock_ut;
    // A simulated run: its months are not the station's, so uploads go to a server on this
    // machine only; any other upload is skipped.
    bool uploads_to_this_machine_only = false;
    // The start folder is the working folder, whatever COLOR.INI's [Directory] names: the
    // command-line tool was told which station to work on.
    bool start_folder_is_working_folder = false;
    // No window: the open dialogs are answered by the command line, never shown.
    bool headless = false;
};

}  // namespace skyquilt::model
