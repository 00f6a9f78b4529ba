// The "Internet FTP Transfer" page's controls and their settings (connection type, upload
// period, upload hour, the daily JPEG option).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/alert/alert_settings.hpp"
#include "core/sources/year_month.hpp"
#include "core/upload/upload_job.hpp"
#include "core/upload/upload_settings.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::pages {

class InternetPage : public Subsystem {
  public:
    explicit InternetPage(Model& model) : Subsystem(model) {}

    void internet_sheetShow();

    void no_internetClick();
    void ftp_modemClick();
    void ftp_dslClick();

    void ftp_dailyClick();
    void ftp_12hClick();
    void ftp_6hClick();
    void ftp_hourlyClick();
    void ftp_10mnClick();

    // The upload hour chosen in `ftp_hour` ("7h" gives 7, "17h" gives 17).
    void ftp_hourChange(const std::string& text);
    // The daily JPEG check box, with its new checked state.
    void jpgeverydayClick(bool checked);
    void save_jpg_ftpClick();

    // "Transfer done" and "Transfer aborted" back to 0, as each live start does.
    void reset_transfer_counters();

    // Enables or disables the upload controls as a connection type requires.
    void set_upload_controls_enabled(bool enabled);

    // Start and Stop, and the upload timer: the uploads' own subsystem does the work.
    void ftp_startClick();
    void ftp_stopClick();
    // Whether an upload (or a connection test) runs.
    bool upload_running();

    // The Server group: each change is kept in UPLOAD.INI.
    void upload_serverChange(const std::string& text);
    void upload_portChange(const std::string& text);
    void upload_userChange(const std::string& text);
    void upload_passwordChange(const std::string& text);
    void upload_folderChange(const std::string& text);
    void upload_connect_timeoutChange(const std::string& text);
    void upload_transfer_timeoutChange(const std::string& text);
    void upload_passiveClick(bool checked);
    void upload_tlsClick(bool checked);
    // Logs in and lists the remote folder, storing nothing; the answer comes as a message.
    void upload_testClick();
    // Reads UPLOAD.INI into the Server group (a missing file: the defaults).
    void load_server_settings();
    const upload::UploadSettings& server_settings() const { return server_; }

    // The Alerts group: each change is kept in ALERT.INI (its password owner-only).
    void alert_emailChange(const std::string& text);
    void alert_serverChange(const std::string& text);
    void alert_portChange(const std::string& text);
    void alert_tlsChange(const std::string& text);
    void alert_userChange(const std::string& text);
    void alert_passwordChange(const std::string& text);
    // Sends one mail to the keeper through the mail thread; the answer comes as a message.
    void alert_summaryClick(bool checked);
    void alert_testClick();
    // Reads ALERT.INI into the Alerts group (a missing file: the defaults).
    void load_alert_settings();

    // The connection test's answer, from the uploads' subsystem.
    void connection_tested(const upload::UploadResult& result);

  private:
    void change_server_setting(void (*apply)(upload::UploadSettings&, const std::string&),
                               const std::string& text);
    void show_server_settings();
    void change_alert_setting(void (*apply)(alert::AlertSettings&, const std::string&),
                              const std::string& text);
    void show_alert_settings();

    void choose_connection(CheckBox InternetPageState::*button);
    void choose_period(CheckBox InternetPageState::*button);
    void save_settings_if_shown();

    upload::UploadSettings server_;
    // Why UPLOAD.INI could not be read at its last reading; empty when it could. While set,
    // a change is not saved: it would write the built-in values over the user's file.
    std::string server_file_problem_;
    std::string exposure_reported_;  // the last warning that UPLOAD.INI is readable by others
    alert::AlertSettings alert_;
    std::string alert_file_problem_;  // as server_file_problem_, for ALERT.INI
};

}  // namespace skyquilt::model::pages
