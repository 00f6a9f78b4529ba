// Station folders for tests and benchmarks: a complete observer station file (live mode needs
// the station description filled in), a station uploading to a test server on this machine,
// and a detection program's day files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/upload/upload_settings.hpp"

namespace skyquilt::testing {

// How the degree fields are written: as the window stores them once shown ("004", "07",
// "00"), so that every writer agrees; or as a person types them ("4", "7", seconds left out).
enum class Degrees { AsStored, AsTyped };

// OBSERVER.INI lines of a complete station description: Jean Dupont in Lyon (East, North),
// e-mail jean@example.org.
std::vector<std::string> complete_observer_lines(Degrees degrees = Degrees::AsStored);

// Writes `folder`/OBSERVER.INI (CR LF lines) with complete_observer_lines; makes the folder.
void write_complete_station(const std::filesystem::path& folder,
                            Degrees degrees = Degrees::AsStored);

// The test FTP server's account (tests/support/ftp_server.py) on 127.0.0.1:`port`, with
// time-outs that keep a fault short: 5 s to connect, 10 s for the whole transfer.
upload::UploadSettings local_server(int port, const std::string& password = "pulsar");

// A complete station on a permanent line that uploads every ten minutes to `server`, its live
// source's files in `source_folder`: OBSERVER.INI, COLOR.INI and UPLOAD.INI in `work`.
void write_uploading_station(const std::filesystem::path& work,
                             const std::filesystem::path& source_folder,
                             const upload::UploadSettings& server);

// Meteor MSD Soft's name for its file of a day: "31-12-26.hor".
std::string msd_day_name(int year, int month, int day);

// Writes Meteor MSD Soft's file of a day into `folder`: one line "x|COUNT" per hour from hour
// 0 to `hours` - 1, COUNT from `count(hour)`. Returns the file's path.
std::filesystem::path write_msd_day(const std::filesystem::path& folder, int year, int month,
                                    int day, const std::function<int(int hour)>& count,
                                    int hours = 24);

// Spectrum Lab's hourly lines of one day, hours 0 to `hours` - 1: "YYYYMMDDhh,COUNT" with
// COUNT = `base` + hour, CR LF.
std::string spectrum_lab_lines(int year, int month, int day, int hours, int base);

}  // namespace skyquilt::testing
