// The station's five settings files as `skyquilt-cli config` reads, prints and writes them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "cli/commands.hpp"
#include "core/alert/alert_settings.hpp"
#include "core/station/observer.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "core/station/station_folder.hpp"
#include "core/upload/upload_settings.hpp"

namespace skyquilt::cli {
// What each file holds, as the tool reads and writes it.
struct StationFiles {
    std::filesystem::path root;
    app::Observer observer;
    app::Settings settings;
    upload::UploadSettings server;
    app::ProgramOptions options;
    alert::AlertSettings alert;
    std::filesystem::path settings_file() const { return folder().settings_file(); }
    std::filesystem::path observer_file() const { return folder().observer_file(); }
    std::filesystem::path server_file() const { return folder().upload_file(); }
    std::filesystem::path options_file() const { return folder().program_options_file(); }
    std::filesystem::path alert_file() const { return root / alert::kAlertSettingsFileName; }
    app::StationFolder folder() const { return app::StationFolder(root); }
};

// Reads the working folder's files as the window does, writing the default OBSERVER.INI and
// COLOR.INI when they are missing.
StationFiles load_station(const CommonOptions& common);

// Prints every setting for a person to read; never the password.
void print_station(const StationFiles& s);

// Says on standard error when others can read UPLOAD.INI or ALERT.INI, with the command that
// mends it.
void warn_if_exposed(const StationFiles& s);

struct ObserverText {
    const char* option;
    const char* caption;  // the Observer page's label
    std::string app::Observer::*field;
};

// The fields copied as typed, in the page's order.
inline const ObserverText kObserverTexts[] = {
    {"--city", "City", &app::Observer::city},
    {"--frequency", "Frequency", &app::Observer::frequency},
    {"--antenna", "Antenna", &app::Observer::antenna},
    {"--azimuth", "Azimut", &app::Observer::azimuth},
    {"--elevation", "Elevation", &app::Observer::elevation},
    {"--preamplifier", "Pre-Amplifier", &app::Observer::preamp},
    {"--receiver", "Receiver", &app::Observer::receiver},
    {"--method", "Observing Method", &app::Observer::method},
    {"--computer", "Computer Type", &app::Observer::remarks},
};

// The words of the connection types and upload periods, on the command line and in print.
struct Named {
    const char* word;
    int value;
};

inline constexpr Named kConnections[] = {{"none", int(app::Connection::NoInternet)},
                                         {"modem", int(app::Connection::Modem)},
                                         {"lan", int(app::Connection::Dsl)}};
inline constexpr Named kPeriods[] = {{"10mn", int(app::Period::TenMinutes)},
                                     {"hourly", int(app::Period::Hourly)},
                                     {"6h", int(app::Period::SixHours)},
                                     {"12h", int(app::Period::TwelveHours)},
                                     {"daily", int(app::Period::Daily)}};

template <std::size_t N>
std::string word_of(const Named (&table)[N], int value) {
    for (const Named& n : table)
        if (n.value == value) return n.word;
    return "?";
}

}  // namespace skyquilt::cli
