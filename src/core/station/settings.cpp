// The settings file COLOR.INI: alternating key and value lines, read strictly by position.
#include "core/station/settings.hpp"

#include <system_error>
#include <vector>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::app {

namespace {

// Any value without a case of its own, NoInternet included, falls through to "NO INTERNET".
const char* connection_text(Connection c) {
    switch (c) {
        case Connection::Modem:
            return "MODEM";
        case Connection::Dsl:
            return "DSL";
        case Connection::NoInternet:
            break;
    }
    return "NO INTERNET";
}

// Daily, and any value without a case of its own, falls through to "DAILY".
const char* period_text(Period p) {
    switch (p) {
        case Period::TenMinutes:
            return "10MN";
        case Period::Hourly:
            return "HOURLY";
        case Period::TwelveHours:
            return "12H";
        case Period::SixHours:
            return "6H";
        case Period::Daily:
            break;
    }
    return "DAILY";
}

// An empty value line keeps the caller's value, so a missing or blank line leaves the default that
// was passed in.
void set_if_not_empty(std::string& target, const std::string& value) {
    if (!value.empty()) target = value;
}

}  // namespace

void write_default_settings(const std::filesystem::path& file, const std::string& working_folder,
                            const std::string& source_folder, const std::string& os_name) {
    // A single space stands for "not chosen" in [Distant], the connection, the transfer and the
    // live source, making 18 lines in all.
    text::write_file_atomic(
        file, text::join_crlf({"[LANGUAGE]", "GB", "[Directory]", working_folder,
                               "[Distant Directory]", source_folder, "[Distant]", " ",
                               "[INTERNET CONNEX. TYPE]", " ", "[FTP TRANSFER]", " ",
                               "[Client Appli]", " ", "[JPG EVERY DAY]", " ", "[Os]", os_name}));
}

void save_settings(const std::filesystem::path& file, const Settings& s) {
    std::vector<std::string> lines = {"[LANGUAGE]",
                                      s.language,
                                      "[Directory]",
                                      s.working_folder,
                                      "[Distant Directory]",
                                      s.source_folder,
                                      "[Distant]",
                                      s.source_chosen ? "TRUE" : " ",
                                      "[INTERNET CONNEX. TYPE]",
                                      connection_text(s.connection),
                                      "[FTP TRANSFER]"};
    // Without internet, the transfer value repeats "NO INTERNET", and no period or hour is
    // written.
    if (s.connection == Connection::NoInternet) {
        lines.emplace_back("NO INTERNET");
    } else {
        lines.emplace_back(period_text(s.period));
        // Only a daily period adds the hour as a third line in this pair, so the file has 19 lines
        // instead of 18; load_settings reads that line only after "DAILY".
        if (s.period == Period::Daily) lines.push_back(std::to_string(s.daily_hour));
    }
    for (const auto& pair :
         {std::pair<const char*, const std::string*>{"[Client Appli]", &s.live_source},
          {"[JPG EVERY DAY]", &s.jpg_every_day},
          {"[Os]", &s.os_name}}) {
        lines.emplace_back(pair.first);
        lines.push_back(*pair.second);
    }
    text::write_file_atomic(file, text::join_crlf(lines));
}

Settings load_settings(const std::filesystem::path& file, Settings s) {
    std::error_code ec;
    // A missing file is first created from s's own folders and OS name, so loading can write.
    if (!std::filesystem::exists(file, ec))
        write_default_settings(file, s.working_folder, s.source_folder, s.os_name);
    // At most 21 lines are read: a huge file costs no more than they do.
    text::LineCursor in(text::read_lines(file, 21, text::kMaxSettingsLineBytes));

    // Each key line is skipped unchecked; the values are taken strictly by position.
    in.next();
    set_if_not_empty(s.language, in.next());
    in.next();
    set_if_not_empty(s.working_folder, in.next());
    in.next();
    set_if_not_empty(s.source_folder, in.next());
    in.next();
    s.source_chosen = text::normalised(in.next()) == "TRUE";

    in.next();
    const std::string connection = text::normalised(in.next());
    // Unknown connection text leaves s.connection as the caller passed it.
    if (connection == "NO INTERNET")
        s.connection = Connection::NoInternet;
    else if (connection == "MODEM")
        s.connection = Connection::Modem;
    else if (connection == "DSL")
        s.connection = Connection::Dsl;

    in.next();
    const std::string period = text::normalised(in.next());
    // An empty or "NO INTERNET" transfer value forces NoInternet, even after MODEM or DSL; unknown
    // text leaves both the connection and the period unchanged.
    if (period.empty() || period == "NO INTERNET") {
        s.connection = Connection::NoInternet;
    } else if (period == "10MN") {
        s.period = Period::TenMinutes;
    } else if (period == "HOURLY") {
        s.period = Period::Hourly;
    } else if (period == "6H") {
        s.period = Period::SixHours;
    } else if (period == "12H") {
        s.period = Period::TwelveHours;
    } else if (period == "DAILY") {
        s.period = Period::Daily;
        // The hour line exists only after "DAILY". For example, "7" gives daily_hour 7 and "7h".
        const std::string hour = in.next();
        s.daily_hour = text::lenient_int(hour);
        s.ftp_hour_text = hour + "h";
    }

    in.next();
    set_if_not_empty(s.live_source, in.next());
    in.next();
    // Only "YES" is applied; any other value leaves the caller's setting.
    if (text::normalised(in.next()) == "YES") s.jpg_every_day = "YES";
    in.next();
    set_if_not_empty(s.os_name, in.next());
    return s;
}

}  // namespace skyquilt::app
