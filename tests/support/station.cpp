// Station folders for tests and benchmarks.
#include "support/station.hpp"

#include "core/files/line_file.hpp"
#include "core/station/observer.hpp"
#include "core/station/settings.hpp"
#include "core/station/station_folder.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {

std::vector<std::string> complete_observer_lines(Degrees degrees) {
    // AsStored zero-pads the degree fields and AsTyped leaves them bare: longitude degrees become
    // "004" or "4", and latitude seconds become "00" or an empty value.
    const bool stored = degrees == Degrees::AsStored;
    // Keys and values alternate, each bracketed key followed by its value line. The e-mail value
    // goes through app::scramble_email rather than being written as plain text.
    return {"[FIRST NAME]",
            "Jean",
            "[NAME]",
            "Dupont",
            "[COUNTRY]",
            "France ",
            "[CITY]",
            "Lyon",
            "[LONGITUDE Deg]",
            stored ? "004" : "4",
            "[LONGITUDE MN]",
            "50",
            "[LONGITUDE Sec]",
            stored ? "07" : "7",
            "[LONGITUDE +/-]",
            "-",
            "[LATITUDE Deg]",
            stored ? "045" : "45",
            "[LATITUDE MN]",
            "45",
            "[LATITUDE Sec]",
            stored ? "00" : "",
            "[LATITUDE +/-]",
            "+",
            "[LONGITUDE GMAP]",
            "4.8357",
            "[LATITUDE GMAP]",
            "45.764",
            "[FREQUENCY]",
            "143.050",
            "[ANTENNA]",
            "Yagi 3",
            "[AZIMUT Deg]",
            "45",
            "[ELEVATION Deg]",
            "10",
            "[PRE-AMPLIFIER]",
            "none",
            "[RECEIVER]",
            "FT-817",
            "[OBSERVING METHOD]",
            "HROFFT",
            "[REMARKS]",
            "PC",
            "[E]",
            app::scramble_email("jean@example.org")};
}

void write_complete_station(const std::filesystem::path& folder, Degrees degrees) {
    // write_bytes makes the folder and any missing parents before it writes the joined CR LF text.
    write_bytes(folder / app::station_file::kObserver,
                text::join_crlf(complete_observer_lines(degrees)));
}

// Points at the loopback address so the test server runs on this machine, and sets short connect
// and transfer time-outs.
upload::UploadSettings local_server(int port, const std::string& password) {
    upload::UploadSettings server;
    server.server = "127.0.0.1";
    server.port = port;
    server.password = password;
    server.connect_timeout_s = 5;
    server.transfer_timeout_s = 10;
    return server;
}

void write_uploading_station(const std::filesystem::path& work,
                             const std::filesystem::path& source_folder,
                             const upload::UploadSettings& server) {
    // The observer file goes first, and write_bytes makes `work` on the way, before the settings
    // and upload files are saved into it.
    write_complete_station(work);
    app::Settings settings;
    settings.working_folder = work.string();
    settings.source_folder = source_folder.string();
    settings.connection = app::Connection::Dsl;
    settings.period = app::Period::TenMinutes;
    app::save_settings(work / app::station_file::kSettings, settings);
    upload::save_upload_settings(work / app::station_file::kUpload, server);
}

std::string spectrum_lab_lines(int year, int month, int day, int hours, int base) {
    // Pads single digits with one zero: 7 gives "07", while 12 stays "12".
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string out;
    // For example, year 2026, month 12, day 6, base 3 and hours 2 give
    // "2026120600,3\r\n2026120601,4\r\n". When hours is 0 the result is an empty string.
    for (int h = 0; h < hours; ++h)
        out += std::to_string(year) + two(month) + two(day) + two(h) + "," +
               std::to_string(base + h) + "\r\n";
    return out;
}

std::string msd_day_name(int year, int month, int day) {
    // Day, month and year % 100 are all left unpadded, so 2005-01-09 gives "9-1-5.hor".
    return std::to_string(day) + "-" + std::to_string(month) + "-" + std::to_string(year % 100) +
           ".hor";
}

std::filesystem::path write_msd_day(const std::filesystem::path& folder, int year, int month,
                                    int day, const std::function<int(int hour)>& count, int hours) {
    std::string lines;
    // Calls `count` once per hour, in order from 0. A zero `hours` leaves the file empty.
    for (int h = 0; h < hours; ++h) lines += "x|" + std::to_string(count(h)) + "\r\n";
    const auto file = folder / msd_day_name(year, month, day);
    write_bytes(file, lines);
    return file;
}

}  // namespace skyquilt::testing
