// skyquilt-cli alert --test: one mail to the keeper through the mail server of ALERT.INI, and
// what the server answered.
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "cli/commands.hpp"
#include "cli/station_clock.hpp"
#include "cli/workdir.hpp"
#include "core/alert/alert_settings.hpp"
#include "core/alert/alert_texts.hpp"
#include "core/alert/smtp_send.hpp"
#include "core/station/program_options.hpp"
#include "core/text/printable.hpp"
#include "core/upload/settings_exposure.hpp"

namespace skyquilt::cli {

namespace {

// Builds the moment the test mail reports from the station clock, with "UT" or "local time" as
// SKYQUILT.INI's clock setting says. Each field is reduced modulo its printed width, so even the
// longest text, "YYYY-MM-DD hh:mm local time", fits in the 48 bytes.
std::string when_text(const app::StationFolder& station) {
    const app::DateTime t = station_now(station);
    const bool ut = app::load_program_options(station.program_options_file()).clock_ut;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %s", t.year % 10000, t.month % 100,
                  t.day % 100, t.hour % 100, t.minute % 100, ut ? "UT" : "local time");
    return text;
}

}  // namespace

void run_alert_test(const CommonOptions& common) {
    const Workdir wd = open_workdir(common);
    const auto file = wd.folder.root() / alert::kAlertSettingsFileName;
    // Only warns: the test goes on, since the settings are still usable.
    if (const auto warning = upload::exposed_settings_warning(file, "the mail server's password"))
        std::cerr << "skyquilt-cli: warning: " << *warning << '\n';
    const alert::AlertSettings settings = alert::load_alert_settings(file);
    // With no alerts set there is nothing to send to, and the error gives the config command that
    // sets them.
    if (!alert::alerts_set(settings))
        throw std::runtime_error(
            "no alerts are set: skyquilt-cli config --alert-email ADDRESS --smtp-server HOST "
            "--smtp-user NAME --smtp-password");
    const alert::MailContext context{alert::station_title(wd.observer), when_text(wd.folder), {}};
    const alert::SendResult r = alert::send_mail(settings, alert::test_mail(context));
    std::cout << "Server " << text::printable(settings.server) << " port "
              << alert::port_in_use(settings) << " (" << alert::tls_word(settings.tls) << "):\n";
    // Prints the server's answers one line at a time, each indented. After the last line `end` is
    // npos, so `at` becomes npos and the loop stops. An empty text prints nothing, and a final
    // line end leaves `at` equal to the size, so no empty line is printed.
    for (std::size_t at = 0; at < r.answers.size();) {
        const std::size_t end = r.answers.find('\n', at);
        std::cout << "  " << text::printable(r.answers.substr(at, end - at)) << '\n';
        at = end == std::string::npos ? end : end + 1;
    }
    if (r.sent) {
        std::cout << "Test mail sent to " << text::printable(settings.email) << ": "
                  << text::printable(r.last_answer) << std::endl;
        return;
    }
    std::cout << "Test mail not sent: " << text::printable(r.reason) << std::endl;
    // The reason is already printed, so the program ends with code 1 and no second message.
    throw QuietFailure{1};
}

}  // namespace skyquilt::cli
