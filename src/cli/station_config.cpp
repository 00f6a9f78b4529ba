// Reading and printing the station's settings for `skyquilt-cli config`.
#include "cli/station_config.hpp"

#include <algorithm>
#include <iostream>

#include "cli/workdir.hpp"
#include "core/platform/os_file.hpp"
#include "core/platform/platform.hpp"
#include "core/station/station_check.hpp"
#include "core/text/trim.hpp"
#include "core/upload/settings_exposure.hpp"

namespace skyquilt::cli {

// Goes through open_workdir, so the folder is set up and the observer loaded before any other file
// is read; the settings, server, options and alert files are each read after that.
StationFiles load_station(const CommonOptions& common) {
    const Workdir wd = open_workdir(common);
    StationFiles s;
    std::error_code ec;
    // The root is printed and compared as an absolute, normalised path; when absolute() fails, the
    // root is kept as given rather than failing the command.
    s.root = std::filesystem::absolute(wd.folder.root(), ec).lexically_normal();
    if (ec) s.root = wd.folder.root();
    s.observer = wd.observer;
    // These defaults name the working folder itself as both the working and the source folder,
    // with this system's name, and load_settings is handed them as the values to start from.
    app::Settings defaults;
    defaults.working_folder = app::path_text(s.root);
    defaults.source_folder = defaults.working_folder;
    defaults.os_name = app::os_name();
    s.settings = app::load_settings(s.settings_file(), defaults);
    s.server = upload::load_upload_settings(s.server_file());
    s.options = app::load_program_options(s.options_file());
    s.alert = alert::load_alert_settings(s.alert_file());
    return s;
}

namespace {

// With no connection no period applies, whatever is stored. A daily period adds its hour: Daily
// with daily_hour 6 gives "daily at 6h". A period missing from kPeriods shows as "?".
std::string period_text(const app::Settings& s) {
    if (s.connection == app::Connection::NoInternet) return "none (no connection)";
    std::string p = word_of(kPeriods, int(s.period));
    if (s.period == app::Period::Daily) p += " at " + std::to_string(s.daily_hour) + "h";
    return p;
}

// Pads the two-blank indent and caption to 24 characters so the values line up: "  City" (6
// characters) gets 18 blanks. A caption of 23 characters or more still gets one blank before its
// value.
void row(const std::string& caption, const std::string& value) {
    std::string padded = "  " + caption;
    padded.resize(std::max<std::size_t>(padded.size() + 1, 24), ' ');
    std::cout << padded << value << '\n';
}

// A stored text as the terminal shows it.
std::string shown(const std::string& cp1252) { return app::terminal_text(cp1252); }

// The side comes from the sign alone: "-" gives `minus`, "+" gives `plus`, anything else "(side
// not chosen)". When degrees, minutes and seconds are all blank, the side is still printed after
// "(not set)".
std::string angle_text(const std::string& deg, const std::string& min, const std::string& sec,
                       const std::string& sign, const char* minus, const char* plus) {
    const std::string side = sign == "-" ? minus : sign == "+" ? plus : "(side not chosen)";
    if (text::trim(deg + min + sec).empty()) return "(not set) " + side;
    return shown(deg) + " " + shown(min) + " " + shown(sec) + " " + side;
}

void print_observer(const StationFiles& s) {
    const app::Observer& o = s.observer;
    std::cout << "Observer (" << app::path_text(s.observer_file()) << "):\n";
    row("First Name", shown(o.first_name));
    row("Name", shown(o.name));
    row("Country", shown(text::trim(o.country)));
    row("City", shown(o.city));
    // For longitude "-" reads East and "+" West; for latitude "-" South and "+" North, as these
    // arguments pass them.
    row("Longitude", angle_text(o.lon_deg, o.lon_min, o.lon_sec, o.lon_sign, "East", "West"));
    row("Latitude", angle_text(o.lat_deg, o.lat_min, o.lat_sec, o.lat_sign, "South", "North"));
    row("Longitude (decimal)", shown(o.lon_gmap));
    row("Latitude (decimal)", shown(o.lat_gmap));
    // The city is already printed above, so its table entry is skipped; each entry's member
    // pointer picks its field of the observer.
    for (const ObserverText& f : kObserverTexts)
        if (std::string(f.option) != "--city") row(f.caption, shown(o.*f.field));
    row("Your email", shown(o.email));
    const auto missing = app::missing_station_fields(o);
    // Lists the fields missing_station_fields finds; an empty list is the only case printed as
    // complete.
    row("Form", missing.empty() ? "complete" : "incomplete, missing " + app::field_list(missing));
    // Not a block: these fields pass the check, but the public image shows their placeholder.
    if (const auto defaults = app::default_text_fields(o); !defaults.empty())
        row("Default text", app::field_list(defaults) + " (shown so on the public image)");
}

void print_upload(const StationFiles& s) {
    std::cout << "Upload (" << app::path_text(s.settings_file()) << "):\n";
    row("Connection", word_of(kConnections, int(s.settings.connection)));
    row("Period", period_text(s.settings));
}

void print_server(const StationFiles& s) {
    const upload::UploadSettings& u = s.server;
    std::cout << "Server (" << app::path_text(s.server_file()) << "):\n";
    row("Server", u.server.empty() ? "(not set: no upload can run)" : u.server);
    row("Port", std::to_string(u.port));
    row("User", u.user);
    // The password itself is never printed. Comparing it with a default-built UploadSettings tells
    // the built-in password apart from one the keeper set.
    row("Password", u.password.empty() ? "(none)"
                    : u.password == upload::UploadSettings{}.password
                        ? "(the built-in one, not shown)"
                        : "(set, not shown)");
    row("Passive", u.passive ? "yes" : "no");
    row("Remote folder", u.remote_folder.empty() ? "(the login folder)" : u.remote_folder);
    row("TLS", u.tls ? "yes" : "no");
    row("TLS CA file", u.tls_ca_file.empty() ? "(the system's)" : u.tls_ca_file);
    row("Connect timeout", std::to_string(u.connect_timeout_s) + " s");
    row("Transfer timeout", std::to_string(u.transfer_timeout_s) + " s");
}

void print_options(const StationFiles& s) {
    std::cout << "Clock (" << app::path_text(s.options_file()) << "):\n";
    row("Clock", s.options.clock_ut ? "ut" : "local");
    row("Silence hours", std::to_string(s.options.silence_hours));
}

void print_alert(const StationFiles& s) {
    const alert::AlertSettings& a = s.alert;
    std::cout << "Alerts by e-mail (" << app::path_text(s.alert_file()) << "):\n";
    row("Keeper's address", a.email.empty() ? "(not set: no alert is sent)" : a.email);
    row("Mail server", a.server.empty() ? "(not set: no alert is sent)" : a.server);
    // A port of 0 prints the port it falls back to, followed by a note: with implicit TLS, "465
    // (the usual one)".
    row("Port", std::to_string(alert::port_in_use(a)) + (a.port == 0 ? " (the usual one)" : ""));
    row("TLS", alert::tls_word(a.tls));
    row("User", a.user.empty() ? "(no login)" : a.user);
    row("Password", a.password.empty() ? "(none)" : "(set, not shown)");
    row("TLS CA file", a.tls_ca_file.empty() ? "(the system's)" : a.tls_ca_file);
    row("Sender", a.from.empty() ? "(the keeper's address)" : a.from);
    // A stored 0 does not mean no alert: it stands for the six hours' worth of slots that
    // AlertSettings documents.
    row("Upload slots",
        a.upload_slots == 0 ? "every slot of 6 hours aborted" : std::to_string(a.upload_slots));
    row("Disk below", std::to_string(a.disk_mb) + " MB");
    row("Hours between", std::to_string(a.hours_between) + " (per condition)");
    row("Month's summary", a.month_summary ? "yes" : "no");
}

}  // namespace

// Prints the working folder and then the five sections in a fixed order, all on standard output.
void print_station(const StationFiles& s) {
    std::cout << "Working folder " << app::path_text(s.root) << "\n";
    print_observer(s);
    print_upload(s);
    print_server(s);
    print_options(s);
    print_alert(s);
}

// Each file is checked on its own, and each warning goes to standard error on its own line, only
// when exposed_settings_warning returns a text. The second call names what the alert file exposes.
void warn_if_exposed(const StationFiles& s) {
    if (const auto warning = upload::exposed_settings_warning(s.server_file()))
        std::cerr << "skyquilt-cli: warning: " << *warning << '\n';
    if (const auto warning =
            upload::exposed_settings_warning(s.alert_file(), "the mail server's password"))
        std::cerr << "skyquilt-cli: warning: " << *warning << '\n';
}

}  // namespace skyquilt::cli
