// The program's own settings and the settings file (COLOR.INI).
#pragma once

#include <filesystem>
#include <string>

namespace skyquilt::app {

enum class Connection { NoInternet, Modem, Dsl };
enum class Period { TenMinutes, Hourly, Daily, TwelveHours, SixHours };

struct Settings {
    std::string language = "GB";
    std::string working_folder;
    std::string source_folder;
    bool source_chosen = false;
    Connection connection = Connection::NoInternet;  // the page's default
    Period period = Period::Daily;                   // the page's default, at 0h
    int daily_hour = 0;
    std::string ftp_hour_text = "0h";
    std::string live_source;
    std::string jpg_every_day;  // "YES", "NO" or empty
    std::string os_name;
    bool operator==(const Settings&) const = default;
};

void write_default_settings(const std::filesystem::path& file, const std::string& working_folder,
                            const std::string& source_folder, const std::string& os_name);
void save_settings(const std::filesystem::path& file, const Settings& settings);
// Writes the default file (from current's folders and os name) first when it is missing,
// then applies the file over `current` by position, leaving unchanged what it does not set.
Settings load_settings(const std::filesystem::path& file, Settings current);

}  // namespace skyquilt::app
