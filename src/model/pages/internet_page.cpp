// The "Internet FTP Transfer" page's controls and their settings.
#include "model/pages/internet_page.hpp"

#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "core/upload/settings_exposure.hpp"
#include "model/live/alerts.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/shell.hpp"
#include "model/pages/station_form.hpp"
#include "model/transfers/transfers.hpp"

namespace skyquilt::model::pages {

void InternetPage::internet_sheetShow() {
    handle([&] {
        auto& page = window().internet;
        // With no connection chosen, the upload controls are disabled and the choice is saved each
        // time the page is shown.
        if (page.no_internet.checked) {
            set_upload_controls_enabled(false);
            shell().save_settings();
        }
        // "YES" checks the box, but any other value leaves it as it was and never unchecks it.
        if (program().settings.jpg_every_day == "YES") page.jpgeveryday.checked = true;
        if (!page.no_internet.checked) {
            const bool no_data = page.ftp_no_live.visible;
            page.save_jpg_ftp.enabled = !no_data;
            page.ftp_start.enabled = !no_data;
            page.jpgeveryday.enabled = !no_data;
            if (no_data) inform("Please select Live processing or VESK file to transfer !");
        }
        shell().save_observer();
        const auto& o = program().observer;
        const auto at = o.email.find('@');
        // at_position is the index just after the first '@', or 0 when there is none. The test
        // below needs at least two characters before the '@': "ab@x" gives 3 and passes, "a@x"
        // gives 2 and fails, and no '@' gives 0 and fails.
        const std::size_t at_position = at == std::string::npos ? 0 : at + 1;
        // Only a new start waits for a name and an address: showing a page never stops the
        // live mode that runs.
        if (o.name_for_files.size() < 3 || text::upper(o.name) == "NAME" || at_position < 3) {
            window().menu.AllVESKfiles1.enabled = false;
            station_form().note_missing_name_or_email();
        }
        shell().refresh_os_name();
        // The server file is read before the alert file. A throw from the server file ends the
        // handler before ALERT.INI is read.
        load_server_settings();
        load_alert_settings();
    });
}

void InternetPage::no_internetClick() {
    handle([&] {
        // Only the three connection buttons are touched. Choosing no_internet disables the upload
        // controls, and choosing modem or DSL enables them.
        choose_connection(&InternetPageState::no_internet);
        set_upload_controls_enabled(false);
        save_settings_if_shown();
    });
}

void InternetPage::ftp_modemClick() {
    handle([&] {
        choose_connection(&InternetPageState::ftp_modem);
        set_upload_controls_enabled(true);
        save_settings_if_shown();
    });
}

void InternetPage::ftp_dslClick() {
    handle([&] {
        choose_connection(&InternetPageState::ftp_dsl);
        set_upload_controls_enabled(true);
        save_settings_if_shown();
    });
}

// Makes the five period handlers, ftp_dailyClick to ftp_10mnClick. Each checks its own period
// button alone and saves.
#define SKYQUILT_PERIOD_HANDLER(name)                \
    void InternetPage::name##Click() {               \
        handle([&] {                                 \
            choose_period(&InternetPageState::name); \
            save_settings_if_shown();                \
        });                                          \
    }

SKYQUILT_PERIOD_HANDLER(ftp_daily)
SKYQUILT_PERIOD_HANDLER(ftp_12h)
SKYQUILT_PERIOD_HANDLER(ftp_6h)
SKYQUILT_PERIOD_HANDLER(ftp_hourly)
SKYQUILT_PERIOD_HANDLER(ftp_10mn)

#undef SKYQUILT_PERIOD_HANDLER

void InternetPage::ftp_hourChange(const std::string& text) {
    // Not wrapped in handle, and it does not save: the hour reaches the settings file only with a
    // later save.
    window().internet.ftp_hour.text = text;
    auto& s = program().settings;
    // A two-character text keeps only its first character; any other text keeps its first two. For
    // example, "7h" gives 7 and "14h00" gives 14.
    s.daily_hour = text::lenient_int(text.size() == 2 ? text.substr(0, 1) : text.substr(0, 2));
    s.ftp_hour_text = text;
}

void InternetPage::jpgeverydayClick(bool checked) {
    handle([&] {
        window().internet.jpgeveryday.checked = checked;
        program().settings.jpg_every_day = checked ? "YES" : "NO";
        save_settings_if_shown();
    });
}

void InternetPage::save_jpg_ftpClick() { chart_view().save_upload_image(); }

void InternetPage::reset_transfer_counters() {
    program().transfers_done = 0;
    program().transfers_aborted = 0;
    window().internet.Label16.text = "Transfer done : 0";
    window().internet.transfertaborded.text = "Transfer aborted : 0";
}

void InternetPage::set_upload_controls_enabled(bool enabled) {
    auto& p = window().internet;
    // ftp_stop, the connection buttons and the server and alert fields are left as they are.
    for (Control* c : {&p.save_jpg_ftp, &p.ftp_start}) c->enabled = enabled;
    for (CheckBox* c :
         {&p.jpgeveryday, &p.ftp_daily, &p.ftp_hourly, &p.ftp_12h, &p.ftp_6h, &p.ftp_10mn})
        c->enabled = enabled;
    p.ftp_hour.enabled = enabled;
}

// Checks the member that is passed and unchecks the other two. A member outside the list unchecks
// all three.
void InternetPage::choose_connection(CheckBox InternetPageState::*button) {
    auto& p = window().internet;
    for (auto b : {&InternetPageState::no_internet, &InternetPageState::ftp_modem,
                   &InternetPageState::ftp_dsl})
        (p.*b).checked = b == button;
}

void InternetPage::choose_period(CheckBox InternetPageState::*button) {
    auto& p = window().internet;
    for (auto b :
         {&InternetPageState::ftp_daily, &InternetPageState::ftp_12h, &InternetPageState::ftp_6h,
          &InternetPageState::ftp_hourly, &InternetPageState::ftp_10mn})
        (p.*b).checked = b == button;
}

void InternetPage::save_settings_if_shown() {
    // Saves only while the Internet page is the one shown; a click made while another page is
    // shown changes the state without writing settings.
    if (window().page == Page::internet_sheet) shell().save_settings();
}

namespace {

// A number field: digits only, in range; anything else keeps the value in force.
void set_number(int& value, const std::string& text, int min, int max) {
    const std::string t = text::trim(text);
    // Nine digits at most keeps lenient_int within int range. For example, "  8080 " is trimmed
    // and set as the port, while "80a", "-1" and "" leave the value in force.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 9) return;
    const int n = text::lenient_int(t);
    if (n >= min && n <= max) value = n;
}

}  // namespace

void InternetPage::load_server_settings() {
    // working_path is joined with UPLOAD.INI's name.
    const auto file = working_path(upload::kUploadSettingsFileName);
    // Said once, not at every upload, and again only when the rights change.
    const std::string exposure = upload::exposed_settings_warning(file).value_or("");
    if (!exposure.empty() && exposure != exposure_reported_) note(exposure);
    // Stored even when empty. A warning that goes away and later comes back is therefore noted
    // again.
    exposure_reported_ = exposure;
    try {
        server_ = upload::load_upload_settings(file);
        server_file_problem_.clear();
    } catch (const std::exception& e) {
        // While this is set, change_server_setting refuses to save. server_ keeps what it last
        // held, and the error goes on to the caller's handler.
        server_file_problem_ = e.what();
        throw;
    }
    show_server_settings();
}

void InternetPage::show_server_settings() {
    auto& p = window().internet;
    p.upload_server.text = server_.server;
    p.upload_port.text = std::to_string(server_.port);
    p.upload_user.text = server_.user;
    p.upload_password.text = server_.password;
    p.upload_passive.checked = server_.passive;
    p.upload_folder.text = server_.remote_folder;
    p.upload_tls.checked = server_.tls;
    p.upload_connect_timeout.text = std::to_string(server_.connect_timeout_s);
    p.upload_transfer_timeout.text = std::to_string(server_.transfer_timeout_s);
}

// `apply` edits server_ from the control's text. The file is then saved, and the page is shown
// again from server_.
void InternetPage::change_server_setting(void (*apply)(upload::UploadSettings&, const std::string&),
                                         const std::string& text) {
    handle([&] {
        if (!server_file_problem_.empty()) {
            report_error("UPLOAD.INI not saved, so as not to replace it: " + server_file_problem_);
            return;
        }
        const upload::UploadSettings before = server_;
        // `apply` may leave server_ unchanged, for example with a port of 70000. It is still saved
        // and shown again, so the field goes back to the value in force.
        apply(server_, text);
        // A test's verdict was about the settings before: it no longer holds.
        auto& verdict = window().internet.ftp_file.text;
        // Only a verdict label starting with "Connection test " is cleared. Other messages in
        // ftp_file stay.
        if (server_ != before && verdict.rfind("Connection test ", 0) == 0) verdict.clear();
        try {
            upload::save_upload_settings(working_path(upload::kUploadSettingsFileName), server_);
        } catch (...) {
            // Refused (a control character, say): the page shows what the file still holds.
            server_ = before;
            // The page is shown from the restored settings, and the error goes on to handle's
            // report.
            show_server_settings();
            throw;
        }
        show_server_settings();
    });
}

void InternetPage::upload_serverChange(const std::string& text) {
    change_server_setting([](auto& s, const auto& t) { s.server = text::trim(t); }, text);
}
void InternetPage::upload_portChange(const std::string& text) {
    change_server_setting([](auto& s, const auto& t) { set_number(s.port, t, 1, 65535); }, text);
}
void InternetPage::upload_userChange(const std::string& text) {
    change_server_setting([](auto& s, const auto& t) { s.user = text::trim(t); }, text);
}
void InternetPage::upload_passwordChange(const std::string& text) {
    change_server_setting([](auto& s, const auto& t) { s.password = t; }, text);
}
void InternetPage::upload_folderChange(const std::string& text) {
    change_server_setting([](auto& s, const auto& t) { s.remote_folder = text::trim(t); }, text);
}
void InternetPage::upload_connect_timeoutChange(const std::string& text) {
    change_server_setting(
        [](auto& s, const auto& t) { set_number(s.connect_timeout_s, t, 1, 3600); }, text);
}
void InternetPage::upload_transfer_timeoutChange(const std::string& text) {
    change_server_setting(
        [](auto& s, const auto& t) { set_number(s.transfer_timeout_s, t, 1, 86400); }, text);
}
void InternetPage::upload_passiveClick(bool checked) {
    // The bool travels as "YES" or "NO" so that it fits the one string-taking form of `apply`.
    change_server_setting([](auto& s, const auto& t) { s.passive = t == "YES"; },
                          checked ? "YES" : "NO");
}
void InternetPage::upload_tlsClick(bool checked) {
    change_server_setting([](auto& s, const auto& t) { s.tls = t == "YES"; },
                          checked ? "YES" : "NO");
}

void InternetPage::upload_testClick() {
    handle([&] {
        // At most one job at a time: a test is refused while an upload runs.
        if (transfers().running()) {
            inform("An upload is running: test the connection when it has ended");
            return;
        }
        upload::UploadJob job;
        job.kind = upload::JobKind::Test;
        job.settings = server_;
        // Stays disabled until connection_tested re-enables it when the result comes back.
        window().internet.upload_test.enabled = false;
        window().internet.ftp_file.text = "Testing the connection to " + server_.server + " ...";
        transfers().start_job(std::move(job));
    });
}

void InternetPage::ftp_startClick() { transfers().upload_now(); }
void InternetPage::ftp_stopClick() { transfers().stop(); }
bool InternetPage::upload_running() { return transfers().running(); }

void InternetPage::load_alert_settings() {
    try {
        // Works like load_server_settings: a failure is kept in alert_file_problem_, which blocks
        // saving ALERT.INI until a later load succeeds.
        alert_ = alert::load_alert_settings(working_path(alert::kAlertSettingsFileName));
        alert_file_problem_.clear();
    } catch (const std::exception& e) {
        alert_file_problem_ = e.what();
        throw;
    }
    show_alert_settings();
}

void InternetPage::show_alert_settings() {
    auto& p = window().internet;
    p.alert_email.text = alert_.email;
    p.alert_server.text = alert_.server;
    p.alert_port.text = std::to_string(alert_.port);
    p.alert_tls.text = alert::tls_word(alert_.tls);
    p.alert_user.text = alert_.user;
    p.alert_password.text = alert_.password;
    p.alert_summary.checked = alert_.month_summary;
}

void InternetPage::change_alert_setting(void (*apply)(alert::AlertSettings&, const std::string&),
                                        const std::string& text) {
    handle([&] {
        // While the file could not be read, nothing is applied or saved, so the page keeps showing
        // the last loaded values.
        if (!alert_file_problem_.empty()) {
            report_error("ALERT.INI not saved, so as not to replace it: " + alert_file_problem_);
            return;
        }
        const alert::AlertSettings before = alert_;
        apply(alert_, text);
        try {
            alert::save_alert_settings(working_path(alert::kAlertSettingsFileName), alert_);
        } catch (...) {
            alert_ = before;
            show_alert_settings();
            throw;
        }
        show_alert_settings();
    });
}

void InternetPage::alert_emailChange(const std::string& text) {
    change_alert_setting([](auto& s, const auto& t) { s.email = text::trim(t); }, text);
}
void InternetPage::alert_serverChange(const std::string& text) {
    change_alert_setting([](auto& s, const auto& t) { s.server = text::trim(t); }, text);
}
void InternetPage::alert_portChange(const std::string& text) {
    // Unlike the upload port, 0 is accepted here, so the range is 0 to 65535.
    change_alert_setting([](auto& s, const auto& t) { set_number(s.port, t, 0, 65535); }, text);
}
void InternetPage::alert_tlsChange(const std::string& text) {
    change_alert_setting(
        [](auto& s, const auto& t) {
            // The trimmed text is matched against the word of each mode. No match leaves tls as it
            // was, and show_alert_settings then writes back the word in force.
            for (auto mode :
                 {alert::SmtpTls::StartTls, alert::SmtpTls::Implicit, alert::SmtpTls::None})
                if (text::trim(t) == alert::tls_word(mode)) s.tls = mode;
        },
        text);
}
void InternetPage::alert_userChange(const std::string& text) {
    change_alert_setting([](auto& s, const auto& t) { s.user = text::trim(t); }, text);
}
void InternetPage::alert_passwordChange(const std::string& text) {
    change_alert_setting([](auto& s, const auto& t) { s.password = t; }, text);
}

void InternetPage::alert_summaryClick(bool checked) {
    change_alert_setting([](auto& s, const auto& t) { s.month_summary = t == "YES"; },
                         checked ? "YES" : "NO");
}

void InternetPage::alert_testClick() {
    handle([&] {
        // Runs before the send: if it throws, handle reports the error and no test mail is
        // started.
        alert::check_sendable(alert_);
        alerts().send_test(alert_);
        window().internet.ftp_file.text = "Sending a test mail to " + alert_.email + " ...";
    });
}

void InternetPage::connection_tested(const upload::UploadResult& result) {
    auto& page = window().internet;
    // Re-enabled whatever the outcome, so a further test can be started.
    page.upload_test.enabled = true;
    if (result.done) {
        // The server and user come from server_ as it is when the result arrives.
        page.ftp_file.text = "Connection test passed: logged in to " + server_.server + " as " +
                             server_.user + ", " + result.detail;
        inform(page.ftp_file.text);
    } else {
        // A failure is both written on the page and reported as an error.
        page.ftp_file.text = "Connection test failed : " + result.reason;
        report_error("Connection test failed: " + result.reason);
    }
}

}  // namespace skyquilt::model::pages
