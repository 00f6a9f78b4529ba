// Finding the live start saved in a working folder.
#include "cli/commands/resume.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/hrofft/picture_name.hpp"
#include "core/platform/os_file.hpp"
#include "core/sources/month_in_path.hpp"
#include "core/station/live_record.hpp"
#include "core/station/observer.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "core/station/station_folder.hpp"
#include "core/text/trim.hpp"
#include "core/time/year_month.hpp"
#include "model/live_source_kind.hpp"

namespace skyquilt::cli {

namespace {

// Returned rather than thrown so each caller writes `throw`; the message names the folder, the
// reason and both ways to start live mode once.
std::runtime_error nothing_to_resume(const std::filesystem::path& workdir, const std::string& why) {
    return std::runtime_error("No live mode to resume in " + app::path_text(workdir) + ": " + why +
                              ". Start it once with `skyquilt-cli live SOURCE PATH --workdir " +
                              app::path_text(workdir) + "` or from the window's Live menu");
}

// An HROFFT picture name: the prefix, a ten-digit stamp and ".png" in any letter case.
bool is_picture_of(const std::string& name, const std::string& prefix_name) {
    // A match is the prefix, ten stamp characters and four extension characters, hence +14: with
    // prefix "cam_" only 18-character names pass. compare() is nonzero when the prefix differs,
    // which rejects the name.
    if (name.size() != prefix_name.size() + 14 || name.compare(0, prefix_name.size(), prefix_name))
        return false;
    const std::string stamp = name.substr(prefix_name.size(), 10);
    // Upper-cased so ".png", ".PNG" and ".Png" all count.
    const std::string ext = text::upper(name.substr(prefix_name.size() + 10));
    return ext == ".PNG" &&
           std::all_of(stamp.begin(), stamp.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The stamp of a picture HROFFT would write at `t`: YYMMDDhhmm.
std::string picture_stamp(const app::DateTime& t) {
    // Always ten digits, so two stamps compare as text in time order within one century, which
    // newest_picture relies on.
    return hrofft::two_digits(t.year % 100) + hrofft::two_digits(t.month) +
           hrofft::two_digits(t.day) + hrofft::two_digits(t.hour) + hrofft::two_digits(t.minute);
}

// The newest picture beside `saved` with its name prefix, dated no later than `latest`
// (a YYMMDDhhmm stamp); `saved` when there is none.
std::filesystem::path newest_picture(const std::filesystem::path& saved,
                                     const std::string& latest) {
    // Only the filename part of the prefix is kept, because it is compared with bare entry names
    // from the saved file's folder.
    const std::string prefix_name = app::path_text(
        std::filesystem::path(hrofft::name_prefix(app::path_text(saved))).filename());
    std::filesystem::path newest;
    std::string newest_stamp;
    std::error_code ec;
    // With the error code, an unreadable folder yields no entries and the saved file is returned.
    for (const auto& entry : std::filesystem::directory_iterator(saved.parent_path(), ec)) {
        const std::string name = app::path_text(entry.path().filename());
        if (!is_picture_of(name, prefix_name)) continue;
        const std::string stamp = name.substr(prefix_name.size(), 10);
        // Stamps are equal-length digit strings, so text order is time order; newest_stamp starts
        // empty, so the first stamp not after `latest` is taken, and stamps dated after `latest`
        // are skipped.
        if (stamp > newest_stamp && stamp <= latest) {
            newest_stamp = stamp;
            newest = entry.path();
        }
    }
    return newest.empty() ? saved : newest;
}

}  // namespace

std::string cli_source_name(const std::string& live_source) {
    // A null lookup (an unknown name) gives the empty string, which saved_live_start treats as no
    // source.
    const model::LiveSourceKind* kind = model::live_source_by_settings_name(live_source);
    return kind ? std::string(kind->cli_name) : std::string();
}

SavedLiveStart saved_live_start(const std::filesystem::path& workdir, const app::DateTime& now) {
    const app::YearMonth today{now.year, now.month};
    // The folder the command was given, whatever COLOR.INI's [Directory] says (a copied
    // COLOR.INI names the station it was copied from).
    const app::StationFolder folder(workdir);
    const auto color_ini = folder.settings_file();
    // Checked before loading, so a folder without COLOR.INI gets the resume message rather than
    // whatever load_settings does with a missing file.
    if (!app::file_exists(color_ini)) throw nothing_to_resume(workdir, "it has no COLOR.INI");
    // Reading a settings file that exists writes nothing.
    const app::Settings settings = app::load_settings(color_ini, app::Settings{});
    const auto record = app::read_live_record(folder.root());
    // Without a record, the message says whether COLOR.INI names any source at all; otherwise the
    // record's own lack (missing, not resumable, no file) is reported.
    if (!record && text::trim(settings.live_source).empty())
        throw nothing_to_resume(workdir, "COLOR.INI names no live source");
    if (!record || !record->resumable || record->file.empty())
        throw nothing_to_resume(
            workdir, std::string(app::kLiveRecordFile) + " keeps no file of a live start");
    // The record's settings name must map to a `live` name, or there is nothing to start.
    const std::string source = cli_source_name(record->source);
    if (source.empty())
        throw nothing_to_resume(workdir,
                                std::string(app::kLiveRecordFile) + " names no live source");

    // The answer starts as the saved file; only "hrofft" and "vesk" replace it.
    SavedLiveStart start{source, record->file, record->file};
    if (source == "hrofft") start.answer = newest_picture(start.saved, picture_stamp(now));
    if (source == "vesk") {
        // The month and year found in the saved path are compared as text with today's; a path
        // without them counts as another month.
        const auto found = sources::find_month_year(app::path_text(start.saved));
        const bool this_month =
            found && found->month == today.month_text() && found->year == today.year_text();
        if (!this_month) {
            const auto observer_file = folder.observer_file();
            // "Name" is the stem used when the folder has no observer file.
            const std::string stem = app::file_exists(observer_file)
                                         ? app::load_observer(observer_file).name_for_files
                                         : std::string("Name");
            start.answer = data::month_files(folder.root(), stem, today).count_file;
        }
    }
    return start;
}

}  // namespace skyquilt::cli
