// The program's own options file.
#include "core/station/program_options.hpp"

#include <string>
#include <system_error>
#include <vector>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::app {

ProgramOptions load_program_options(const std::filesystem::path& file) {
    ProgramOptions options;
    std::error_code ec;
    // A missing file gives the defaults without reading anything.
    if (!std::filesystem::exists(file, ec)) return options;
    text::for_each_line_pair(
        file,
        [&](const std::string& line, const std::string& next) {
            // Keys and values are compared after trimming and upper-casing, so "[clock]" followed
            // by " ut " selects UT.
            const std::string key = text::upper(text::trim(line));
            const std::string value = text::upper(text::trim(next));
            if (key == "[CLOCK]") {
                // Any value other than UT, empty included, means local time.
                options.clock_ut = value == "UT";
            } else if (key == "[LIVE FILE]") {
                options.live_file = next;  // a path: as written, letter case kept
            } else if (key == "[SILENCE HOURS]") {
                const int hours = text::lenient_int(value);
                // A negative count becomes 0, which means the warning is never given.
                options.silence_hours = hours < 0 ? 0 : hours;
            }
            return false;
        },
        text::kMaxSettingsLineBytes);
    return options;
}

// Only these two pairs are always written. Once live_file is empty, the [LIVE FILE] pair is
// dropped from the file.
void save_program_options(const std::filesystem::path& file, const ProgramOptions& options) {
    std::vector<std::string> lines = {"[CLOCK]", options.clock_ut ? "UT" : "LOCAL",
                                      "[SILENCE HOURS]", std::to_string(options.silence_hours)};
    // Kept until the live record takes it over (see live_record.hpp).
    if (!options.live_file.empty()) {
        lines.push_back("[LIVE FILE]");
        lines.push_back(options.live_file);
    }
    text::write_file_atomic(file, text::join_crlf(lines));
}

}  // namespace skyquilt::app
