// skyquilt-cli config: the station's settings without the window. Alone it prints them (never
// the password); its options change the observer's fields (OBSERVER.INI), the upload period
// (COLOR.INI), the upload server (UPLOAD.INI) and the clock (SKYQUILT.INI), written as the
// window writes them.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "cli/commands.hpp"
#include "cli/password_input.hpp"
#include "cli/station_config.hpp"
#include "core/alert/alert_settings.hpp"
#include "core/platform/os_file.hpp"
#include "core/platform/platform.hpp"
#include "core/station/live_lock.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "core/station/station_check.hpp"
#include "core/station/stored_text.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "core/text/zero_padded.hpp"
#include "core/upload/upload_settings.hpp"
#include "model/choice_lists.hpp"

namespace skyquilt::cli {

namespace {

// The option values given, by option name; a value given empty is still given.
using Given = std::map<std::string, std::string>;

// Every refused value ends here with one message, e.g. `--port takes a number from 1 to 65535 (got
// "abc")`.
[[noreturn]] void bad_value(const std::string& option, const std::string& value,
                            const std::string& expected) {
    throw std::runtime_error(option + " takes " + expected + " (got \"" + value + "\")");
}

// Only plain digits pass, so a sign or a blank inside is refused. At most 9 digits keeps the value
// below 2^31, so lenient_int cannot overflow before the range test. E.g. "70000" for --port is
// refused by the maximum of 65535.
int number_in(const std::string& option, const std::string& value, int min, int max) {
    const std::string t = text::trim(value);
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos ||
        text::lenient_int(t) < min || text::lenient_int(t) > max)
        bad_value(option, value,
                  "a number from " + std::to_string(min) + " to " + std::to_string(max));
    return text::lenient_int(t);
}

// Any word other than yes or no throws, so the function never falls off its end.
bool yes_no(const std::string& option, const std::string& value) {
    const std::string v = text::normalised(value);
    if (v == "YES") return true;
    if (v == "NO") return false;
    bad_value(option, value, "yes or no");
}

// ---- The observer's fields ---------------------------------------------------------------

// The country as the page's list spells it (most entries end with a blank), else as typed.
std::string listed_country(const std::string& typed) {
    // The match ignores case and surrounding blanks, but the list's own entry is returned with its
    // trailing blank, so the saved text is the list's spelling.
    const std::string wanted = text::upper(text::trim(typed));
    for (const std::string& entry : model::country_list())
        if (text::upper(text::trim(entry)) == wanted) return entry;
    return text::trim(typed);
}

// "4:50:07E", "4 50 7 e", "45°45'N": degrees, minutes and seconds, then the hemisphere.
void set_angle(app::Observer& o, const std::string& option, const std::string& value,
               bool longitude) {
    const std::string letters = longitude ? "EW" : "NS";
    const std::string expected = longitude ? "degrees, minutes, seconds and E or W, e.g. 4:50:07E"
                                           : "degrees, minutes, seconds and N or S, e.g. 45:45:00N";
    const std::string t = text::upper(text::trim(value));
    // The last character must be the hemisphere letter. The loop below stops before it (i + 1 <
    // size), so the letter is never read as part of a number.
    if (t.empty() || letters.find(t.back()) == std::string::npos)
        bad_value(option, value, expected);
    std::vector<int> parts;
    std::string digits;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            continue;
        }
        // Blanks, colons, the degree sign and quotes separate; anything else is a mistake.
        if (std::string(" :'\"\xC2\xB0").find(c) == std::string::npos)
            bad_value(option, value, expected);
        // A run of more than three digits becomes 999, which the range test then refuses, so stoi
        // is never given a number too large for int.
        if (!digits.empty()) parts.push_back(digits.size() > 3 ? 999 : std::stoi(digits));
        digits.clear();
    }
    if (!digits.empty()) parts.push_back(digits.size() > 3 ? 999 : std::stoi(digits));
    // Missing minutes and seconds count as zero, so "45N" reads as 45, 0, 0. More than three
    // numbers stay as they are and are refused just below.
    parts.resize(std::max<std::size_t>(parts.size(), 3), 0);
    const int max_degrees = longitude ? 180 : 90;
    // The largest degree value is allowed only with zero minutes and seconds: "180:00:00E" passes,
    // "180:00:01E" does not.
    if (parts.size() > 3 || parts[0] > max_degrees || parts[1] > 59 || parts[2] > 59 ||
        (parts[0] == max_degrees && (parts[1] > 0 || parts[2] > 0)))
        bad_value(option, value, expected);
    const char hemisphere = t.back();
    if (longitude) {
        // Stored as zero-padded text, three digits for longitude degrees and two for the rest:
        // "4:50:07E" gives "004", "50" and "07", with the sign "-".
        o.lon_deg = app::zero_padded(parts[0], 3);
        o.lon_min = app::zero_padded(parts[1], 2);
        o.lon_sec = app::zero_padded(parts[2], 2);
        o.lon_sign = hemisphere == 'E' ? "-" : "+";
    } else {
        o.lat_deg = app::zero_padded(parts[0], 2);
        o.lat_min = app::zero_padded(parts[1], 2);
        o.lat_sec = app::zero_padded(parts[2], 2);
        o.lat_sign = hemisphere == 'N' ? "+" : "-";
    }
}

// strtod must consume the whole trimmed text. The letters e, n and x are refused so that
// exponents, "nan", "inf" and hex forms, which strtod would accept, do not pass. The text is kept
// as typed, e.g. "4.8357", not reformatted.
std::string decimal_degrees(const std::string& option, const std::string& value, double limit) {
    const std::string t = text::trim(value);
    char* end = nullptr;
    const double v = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0' || t.find_first_of("eEnNxX") != std::string::npos || v < -limit ||
        v > limit)
        bad_value(option, value,
                  "decimal degrees from -" + std::to_string(int(limit)) + " to " +
                      std::to_string(int(limit)) + ", e.g. 4.8357");
    return t;
}

// Applies the observer options given; true when any was.
bool apply_observer(app::Observer& o, const Given& given) {
    // An option counts as a change whenever it is given, even if it repeats the stored value. Each
    // value goes through text_from_argument before its setter.
    bool changed = false;
    auto take = [&](const char* option, const std::function<void(const std::string&)>& set) {
        const auto it = given.find(option);
        if (it == given.end()) return;
        set(app::text_from_argument(it->second));
        changed = true;
    };
    take("--first-name", [&](const std::string& v) { o.first_name = text::trim(v); });
    take("--name", [&](const std::string& v) {
        std::string name = text::trim(v);
        // Blanks in the name become underscores, so "A B" is stored as "A_B", and the file-name
        // form is derived from that result.
        std::replace(name.begin(), name.end(), ' ', '_');
        o.name = name;
        o.name_for_files = app::safe_file_name(name);
    });
    take("--country", [&](const std::string& v) { o.country = listed_country(v); });
    take("--longitude", [&](const std::string& v) { set_angle(o, "--longitude", v, true); });
    take("--latitude", [&](const std::string& v) { set_angle(o, "--latitude", v, false); });
    take("--longitude-decimal", [&](const std::string& v) {
        o.lon_gmap = decimal_degrees("--longitude-decimal", v, 180);
    });
    take("--latitude-decimal",
         [&](const std::string& v) { o.lat_gmap = decimal_degrees("--latitude-decimal", v, 90); });
    // The remaining text fields come from a table of options and member pointers, each stored
    // trimmed.
    for (const ObserverText& f : kObserverTexts)
        take(f.option, [&](const std::string& v) { o.*f.field = text::trim(v); });
    take("--email", [&](const std::string& v) {
        o.email = text::trim(v);
        // The scrambled copy is rebuilt from the new address, so the two never disagree.
        o.email_scrambled = app::scramble_email(o.email);
    });
    return changed;
}

// ---- The upload period (COLOR.INI) -------------------------------------------------------

template <std::size_t N>
int named_value(const Named (&table)[N], const std::string& option, const std::string& value) {
    // Matches the word without regard to case. The loop finishes the whole table before failing,
    // so the message lists every accepted word, e.g. "one of w1, w2".
    std::string words;
    for (const Named& n : table) {
        if (text::upper(text::trim(value)) == text::upper(n.word)) return n.value;
        words += std::string(words.empty() ? "" : ", ") + n.word;
    }
    bad_value(option, value, "one of " + words);
}

bool apply_upload_period(app::Settings& s, const Given& given) {
    bool changed = false;
    if (const auto it = given.find("--connection"); it != given.end()) {
        s.connection = app::Connection(named_value(kConnections, it->first, it->second));
        changed = true;
    }
    if (const auto it = given.find("--period"); it != given.end()) {
        s.period = app::Period(named_value(kPeriods, it->first, it->second));
        changed = true;
    }
    // The hour is stored both as a number and as text, e.g. 7 and "7h". The period test comes
    // after any --period of the same command, so "--period daily --hour 7" passes together.
    // Throwing here leaves every file untouched, because nothing is saved until run_config has
    // applied all options.
    if (const auto it = given.find("--hour"); it != given.end()) {
        s.daily_hour = number_in(it->first, it->second, 0, 23);
        s.ftp_hour_text = std::to_string(s.daily_hour) + "h";
        changed = true;
        if (s.period != app::Period::Daily)
            throw std::runtime_error(
                "--hour is the hour of the daily upload: use it with "
                "--period daily (the period is " +
                word_of(kPeriods, int(s.period)) + ")");
    }
    // Without a connection COLOR.INI keeps no period: it would be lost unsaid.
    if ((given.count("--period") || given.count("--hour")) &&
        s.connection == app::Connection::NoInternet)
        throw std::runtime_error(
            "an upload period needs a connection type: add --connection lan (or modem)");
    return changed;
}

// ---- The upload server (UPLOAD.INI) ------------------------------------------------------

bool apply_server(upload::UploadSettings& s, const Given& given) {
    bool changed = false;
    auto take = [&](const char* option, const std::function<void(const std::string&)>& set) {
        const auto it = given.find(option);
        if (it == given.end()) return;
        set(it->second);
        changed = true;
    };
    take("--server", [&](const std::string& v) { s.server = text::trim(v); });
    // The upload server's port must be 1 to 65535. The timeouts below are seconds, up to one hour
    // for connecting and one day for a transfer.
    take("--port", [&](const std::string& v) { s.port = number_in("--port", v, 1, 65535); });
    take("--user", [&](const std::string& v) { s.user = text::trim(v); });
    take("--passive", [&](const std::string& v) { s.passive = yes_no("--passive", v); });
    take("--remote-folder", [&](const std::string& v) { s.remote_folder = text::trim(v); });
    take("--tls", [&](const std::string& v) { s.tls = yes_no("--tls", v); });
    take("--tls-ca-file", [&](const std::string& v) { s.tls_ca_file = text::trim(v); });
    take("--connect-timeout", [&](const std::string& v) {
        s.connect_timeout_s = number_in("--connect-timeout", v, 1, 3600);
    });
    take("--transfer-timeout", [&](const std::string& v) {
        s.transfer_timeout_s = number_in("--transfer-timeout", v, 1, 86400);
    });
    return changed;
}

// ---- The clock (SKYQUILT.INI) -------------------------------------------------------------

bool apply_options(app::ProgramOptions& o, const Given& given) {
    bool changed = false;
    if (const auto it = given.find("--clock"); it != given.end()) {
        const std::string v = text::normalised(it->second);
        // Only the words ut and local are accepted, after normalisation.
        if (v != "UT" && v != "LOCAL") bad_value(it->first, it->second, "ut or local");
        o.clock_ut = v == "UT";
        changed = true;
    }
    if (const auto it = given.find("--silence-hours"); it != given.end()) {
        // At most 24 × 31 = 744 hours, one long month.
        o.silence_hours = number_in(it->first, it->second, 0, 24 * 31);
        changed = true;
    }
    return changed;
}

// ---- The alerts by e-mail (ALERT.INI) ----------------------------------------------------

bool apply_alert(alert::AlertSettings& a, const Given& given) {
    bool changed = false;
    auto take = [&](const char* option, const std::function<void(const std::string&)>& set) {
        const auto it = given.find(option);
        if (it == given.end()) return;
        set(it->second);
        changed = true;
    };
    take("--alert-email", [&](const std::string& v) { a.email = text::trim(v); });
    take("--smtp-server", [&](const std::string& v) { a.server = text::trim(v); });
    take("--smtp-port",
         [&](const std::string& v) { a.port = number_in("--smtp-port", v, 0, 65535); });
    take("--smtp-tls", [&](const std::string& v) {
        const std::string word = text::normalised(v);
        // The word given is compared with the upper-cased display word of each of the three modes.
        // The first match is stored and the lambda returns before the error line.
        for (auto t : {alert::SmtpTls::StartTls, alert::SmtpTls::Implicit, alert::SmtpTls::None})
            if (word == text::upper(alert::tls_word(t))) {
                a.tls = t;
                return;
            }
        bad_value("--smtp-tls", v, "starttls, implicit or none");
    });
    take("--smtp-user", [&](const std::string& v) { a.user = text::trim(v); });
    take("--smtp-ca-file", [&](const std::string& v) { a.tls_ca_file = text::trim(v); });
    take("--alert-from", [&](const std::string& v) { a.from = text::trim(v); });
    take("--alert-upload-slots", [&](const std::string& v) {
        a.upload_slots = number_in("--alert-upload-slots", v, 0, 10000);
    });
    take("--alert-disk-mb",
         [&](const std::string& v) { a.disk_mb = number_in("--alert-disk-mb", v, 0, 100000000); });
    take("--alert-hours", [&](const std::string& v) {
        a.hours_between = number_in("--alert-hours", v, 0, 24 * 31);
    });
    take("--alert-summary",
         [&](const std::string& v) { a.month_summary = yes_no("--alert-summary", v); });
    return changed;
}

// Settings a mail could not go out with are refused before they are saved.
void check_alert(const alert::AlertSettings& a) {
    // With neither address nor server set, alerts are off and nothing is checked.
    if (a.email.empty() && a.server.empty()) return;  // alerts off
    // The placeholders go into a copy only, so they are never saved. They let check_sendable judge
    // the rest of the settings while one half is still unset.
    alert::AlertSettings check = a;
    // The address may come before the server, in two commands.
    if (check.server.empty()) check.server = "server";
    if (check.email.empty()) check.email = "keeper@example.org";
    alert::check_sendable(check);
}

// ---- Values the files cannot keep ---------------------------------------------------------

// Refuses, before anything is read or written, a value holding a control character (a line
// end would shift every later field of the file, or write a field of its own) and an e-mail
// with a letter its scrambling turns into a line end; the message names the option.
void refuse_unstorable_values(const Given& given) {
    // Runs before load_station, so a refused value leaves every file unread and unwritten.
    for (const auto& [option, value] : given) app::refuse_control_characters(option, value);
    if (const auto it = given.find("--email"); it != given.end())
        app::refuse_unstorable_email(app::text_from_argument(it->second));
}

// ---- The command -------------------------------------------------------------------------

}  // namespace

void run_config(const ConfigArgs& args, const CommonOptions& common) {
    // The parser records a value only so that it can be refused. The check comes first, before any
    // file is read.
    for (const auto& [asked, value, option] :
         {std::tuple{args.password_asked, &args.password, "--password"},
          std::tuple{args.smtp_password_asked, &args.smtp_password, "--smtp-password"}})
        if (asked && !value->empty())
            throw std::runtime_error(
                std::string(option) +
                " takes no value: it reads the password from the terminal or from standard "
                "input, so that it never shows in the process list or the shell's history. "
                "Nothing was changed");
    const Given& given = args.given;
    // Everything is refused, loaded and applied in memory before the first save. A throw from any
    // apply_ step therefore changes no file.
    refuse_unstorable_values(given);
    StationFiles s = load_station(common);
    const bool observer_changed = apply_observer(s.observer, given);
    const bool upload_changed = apply_upload_period(s.settings, given);
    bool server_changed = apply_server(s.server, given);
    const bool options_changed = apply_options(s.options, given);
    bool alert_changed = apply_alert(s.alert, given);
    const bool any = observer_changed || upload_changed || server_changed || options_changed ||
                     alert_changed || args.password_asked || args.smtp_password_asked;
    // Nothing to change: the command only prints the settings, which is allowed even while a live
    // run holds the station.
    if (!any) {
        print_station(s);
        warn_if_exposed(s);
        return;
    }
    // A live run keeps these files in memory and writes them back when it stops: a change made
    // under it would be lost, or would not be the one it uses.
    if (const auto holder = app::live_lock_holder(s.root))
        throw std::runtime_error(app::live_refusal_message(*holder) +
                                 ": stop it first (systemctl stop skyquilt-live, or Ctrl-C), then "
                                 "change the settings. Nothing was changed");
    // The prompt names the upload server and user as they stand after this command's own --server
    // and --user.
    if (args.password_asked) {
        s.server.password = read_password(
            "Password for " + (s.server.server.empty() ? "the upload server" : s.server.server) +
            " (user " + s.server.user + "): ");
        app::refuse_control_characters("the password", s.server.password);
        server_changed = true;
    }
    if (args.smtp_password_asked) {
        s.alert.password = read_password(
            "Password for the mail server " +
            (s.alert.server.empty() ? std::string() : s.alert.server + " ") + "(user " +
            (s.alert.user.empty() ? std::string("not set") : s.alert.user) + "): ");
        app::refuse_control_characters("the mail server's password", s.alert.password);
        alert_changed = true;
    }
    // Runs before any file is saved, so settings refused here leave the upload server's file
    // unchanged too.
    if (alert_changed) check_alert(s.alert);
    // Each file is written only when one of its own options was given, and its path is printed
    // after it.
    if (server_changed) {
        upload::save_upload_settings(s.server_file(), s.server);
        std::cout << "Saved " << app::path_text(s.server_file()) << '\n';
    }
    if (alert_changed) {
        alert::save_alert_settings(s.alert_file(), s.alert);
        std::cout << "Saved " << app::path_text(s.alert_file()) << '\n';
    }
    if (upload_changed) {
        app::save_settings(s.settings_file(), s.settings);
        std::cout << "Saved " << app::path_text(s.settings_file()) << '\n';
    }
    if (observer_changed) {
        // OBSERVER.INI is also written with the live source and system name taken from COLOR.INI's
        // settings.
        app::save_observer(s.observer_file(), s.observer, s.settings.live_source,
                           s.settings.os_name);
        std::cout << "Saved " << app::path_text(s.observer_file()) << '\n';
    }
    if (options_changed) {
        app::save_program_options(s.options_file(), s.options);
        std::cout << "Saved " << app::path_text(s.options_file()) << '\n';
    }
    // These notes come after saving and only inform: the saved settings stand either way.
    const auto missing = app::missing_station_fields(s.observer);
    if (!missing.empty())
        std::cout << "The observer form is incomplete, missing " << app::field_list(missing)
                  << ": live mode will not start until they are set\n";
    if (const auto defaults = app::default_text_fields(s.observer); !defaults.empty())
        std::cout << "Still the default text: " << app::field_list(defaults)
                  << " (shown so on the public image)\n";
    // The exposure warning is given only when the upload settings were not rewritten in this run.
    if (!server_changed) warn_if_exposed(s);
}

}  // namespace skyquilt::cli
