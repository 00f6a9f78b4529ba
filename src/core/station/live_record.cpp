// The live record file: bracketed key lines, each followed by its value line, as SKYQUILT.INI.
#include "core/station/live_record.hpp"

#include <system_error>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/file_lock.hpp"
#include "core/platform/os_file.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::app {

namespace {

// Holds what read_keys found, plus two flags that read_live_record uses to decide whether to
// consult the older files and whether any record exists.
struct ReadRecord {
    LiveRecord record;
    // Set by each known key line, and by carry_over when the program options name a start's file;
    // while it is false, read_live_record returns nothing.
    bool any_key = false;
    bool has_file = false;  // written since the record kept the start's file
};

// Walks the file as pairs of a key line and its value line; an unknown key changes neither the
// record nor any_key.
ReadRecord read_keys(const std::filesystem::path& file) {
    ReadRecord read;
    LiveRecord& r = read.record;
    text::for_each_line_pair(
        file,
        [&](const std::string& line, const std::string& next) {
            // Keys match whatever their letter case and surrounding blanks, so " [live source] "
            // reads as [LIVE SOURCE].
            const std::string key = text::upper(text::trim(line));
            bool known = true;
            if (key == "[LIVE SOURCE]") {
                r.source = text::trim(next);
            } else if (key == "[LIVE FILE]") {
                r.file = next;  // a path: as written, letter case and blanks kept
                read.has_file = true;
            } else if (key == "[RESUME]") {
                // Only YES, in any letter case and with blanks trimmed, resumes: "yes " gives
                // true, while "NO", "Y" or an empty line give false.
                r.resumable = text::upper(text::trim(next)) == "YES";
            } else if (key == "[YEAR]") {
                r.year = text::lenient_int(next);
            } else if (key == "[MONTH]") {
                r.month = text::lenient_int(next);
            } else if (key == "[DAY]") {
                r.day = text::lenient_int(next);
            } else if (key == "[PICTURE]") {
                r.picture = next;
            } else if (key == "[ENDED UPLOAD]") {
                // Kept by earlier versions: the record of what the server holds took over.
            } else {
                known = false;
            }
            // [ENDED UPLOAD] still counts as known, so it sets any_key although it fills nothing.
            read.any_key |= known;
            return known;
        },
        text::kMaxSettingsLineBytes);
    return read;
}

// A folder from before the record: the start's file in SKYQUILT.INI, its source in COLOR.INI.
// A month brought in by another source than the one started last is that source's: dropped.
void carry_over(const std::filesystem::path& folder, ReadRecord& read) {
    const auto options_file = folder / kProgramOptionsFile;
    if (app::file_exists(options_file)) {
        // An empty live_file in the options means there is no start to resume; only a non-empty
        // one marks a key as read.
        read.record.file = load_program_options(options_file).live_file;
        read.record.resumable = !read.record.file.empty();
        read.any_key |= read.record.resumable;
    }
    const auto settings_file = folder / station_file::kSettings;
    if (!app::file_exists(settings_file)) return;
    const std::string started = text::trim(load_settings(settings_file, Settings{}).live_source);
    // Sources compare without letter case, so "msd" started against "MSD" recorded keeps the
    // record as read.
    if (started.empty() || text::upper(started) == text::upper(read.record.source)) return;
    if (!read.record.resumable) return;  // no start to carry: the months stay as written
    const std::string file = read.record.file;
    // The reset drops the year, month, day and picture of the other source's month, and keeps only
    // the start's file under the started source.
    read.record = LiveRecord{};
    read.record.source = started;
    read.record.file = file;
    read.record.resumable = true;
}

}  // namespace

std::optional<LiveRecord> read_live_record(const std::filesystem::path& working_folder) {
    const auto file = working_folder / kLiveRecordFile;
    ReadRecord read;
    // A missing record file leaves read empty, so an old folder is judged by carry_over alone.
    if (app::file_exists(file)) read = read_keys(file);
    // Any [LIVE FILE] line, even an empty one, marks the record as newer than the old files, which
    // are then not read.
    if (!read.has_file) carry_over(working_folder, read);
    if (!read.any_key || read.record.source.empty()) return std::nullopt;
    return read.record;
}

// The keys go out in the bracketed form read_keys accepts, one value line each, while the folder
// lock is held.
void write_live_record(const std::filesystem::path& working_folder, const LiveRecord& r) {
    const text::FolderLock lock(working_folder);
    text::write_file_atomic(working_folder / kLiveRecordFile, text::join_crlf({
                                                                  "[Live Source]",
                                                                  r.source,
                                                                  "[Live File]",
                                                                  r.file,
                                                                  "[Resume]",
                                                                  r.resumable ? "YES" : "NO",
                                                                  "[Year]",
                                                                  std::to_string(r.year),
                                                                  "[Month]",
                                                                  std::to_string(r.month),
                                                                  "[Day]",
                                                                  std::to_string(r.day),
                                                                  "[Picture]",
                                                                  r.picture,
                                                              }));
}

void carry_over_live_start(const std::filesystem::path& working_folder) {
    const auto options_file = working_folder / kProgramOptionsFile;
    if (!app::file_exists(options_file)) return;
    const text::FolderLock lock(working_folder);
    ProgramOptions options = load_program_options(options_file);
    if (options.live_file.empty()) return;
    // The record is written before live_file is cleared from the options, so the start's file is
    // in the record file by the time the options drop it.
    if (const auto record = read_live_record(working_folder))
        write_live_record(working_folder, *record);
    options.live_file.clear();
    save_program_options(options_file, options);
}

// Counts months from year zero: 2026-12 gives 24312 + 12 + 1 = 24325, the same as 2027-01's 24324
// + 1, so the result is true.
bool is_month_before(int earlier_year, int earlier_month, int year, int month) {
    return earlier_year * 12 + earlier_month + 1 == year * 12 + month;
}

}  // namespace skyquilt::app
