// The station folder: the working folder that holds one station's settings, monthly count
// files, charts, HROFFT results and live-mode marks, by the names every part of the program
// uses, and the rule that decides which folder is the station.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace skyquilt::app {

// The file names in a station folder.
namespace station_file {
inline constexpr const char* kSettings = "COLOR.INI";            // the window's settings
inline constexpr const char* kObserver = "OBSERVER.INI";         // the observer station file
inline constexpr const char* kProgramOptions = "SKYQUILT.INI";   // the program's own options
inline constexpr const char* kUpload = "UPLOAD.INI";             // the upload server
inline constexpr const char* kAlert = "ALERT.INI";               // the alerts by e-mail
inline constexpr const char* kLiveRecord = "LIVE.INI";           // what live mode last brought in
inline constexpr const char* kLiveStatus = "live-status.txt";    // what live mode last did
inline constexpr const char* kLiveLock = ".skyquilt-live.lock";  // one live mode per folder
inline constexpr const char* kWebLinks = "WEBLINKS.INI";         // the Links page's addresses
inline constexpr const char* kServerCopy = "SERVER.INI";         // what the server was last given
}  // namespace station_file

// The sub-folder names.
namespace station_sub {
inline constexpr const char* kVesk = "vesk";      // the monthly count files
inline constexpr const char* kData = "data";      // HROFFT's day files and results cache
inline constexpr const char* kImg = "img";        // the charts (PNG, JPEG) and level files
inline constexpr const char* kEvents = "events";  // the event log, one file a month
}  // namespace station_sub

class StationFolder {
  public:
    explicit StationFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // Which folder is the station: the folder given (on the command line, --workdir), as it
    // is given, whatever COLOR.INI's [Directory] says. A COLOR.INI copied with a station
    // names the folder it was copied from; following it would make work on a copy (a
    // simulated run, a test of new settings) change the original station. Throws
    // std::runtime_error "Working folder X does not exist" when `given` is not a folder.
    static StationFolder given(const std::filesystem::path& given);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path vesk() const { return root_ / station_sub::kVesk; }
    std::filesystem::path data() const { return root_ / station_sub::kData; }
    std::filesystem::path img() const { return root_ / station_sub::kImg; }
    std::filesystem::path events() const { return root_ / station_sub::kEvents; }

    std::filesystem::path settings_file() const { return root_ / station_file::kSettings; }
    std::filesystem::path observer_file() const { return root_ / station_file::kObserver; }
    std::filesystem::path program_options_file() const {
        return root_ / station_file::kProgramOptions;
    }
    std::filesystem::path upload_file() const { return root_ / station_file::kUpload; }

    // The folder COLOR.INI's [Directory] names when it is another one than this (both
    // resolved: the same folder spelled another way is this one); nothing when COLOR.INI is
    // missing, unreadable or names no folder. Reads only.
    std::optional<std::filesystem::path> settings_name_another_folder() const;

  private:
    std::filesystem::path root_;
};

// The folder the window starts in. The one it was started in, unless that is the program's
// own folder (a shortcut without a working folder, Program Files) or cannot be used (missing,
// or no file can be made there): then the user's own station folder, made when missing, so
// that the program never writes its files into its own folder or a stranger's.
struct StartFolder {
    std::filesystem::path folder;
    std::string why;  // empty when the folder started in is kept; else why it was left
};
StartFolder window_start_folder(const std::filesystem::path& started_in,
                                const std::filesystem::path& program_folder,
                                const std::filesystem::path& own_station);

}  // namespace skyquilt::app
