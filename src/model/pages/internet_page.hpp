// The "Internet FTP Transfer" page's controls and their settings (connection type, upload
// period, upload hour, the daily JPEG option).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/sources/year_month.hpp"
#include "core/upload/upload_job.hpp"
#include "core/upload/upload_settings.hpp"
#include "model/subsystem.hpp"
#include "model/upload/uploader.hpp"

namespace skyquilt::model {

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

    // Uploads (internet_upload.cpp). Start: one upload of the month's count file and JPEG,
    // on the Uploader's thread; the live timers run on meanwhile and none is started.
    void upload_now();
    void ftp_startClick() { upload_now(); }
    // Stop: cancels a running upload and gives the controls back.
    void ftp_stopClick();
    // The armed one-shot upload timer: uploads when the chosen period is due, then stops.
    void Timer_transferTimer();
    // The Uploader's reports, on the model's thread.
    void upload_progress(int percent);
    void upload_finished(const upload::UploadResult& result);
    bool upload_running() const { return upload_running_; }
    // An ended month's count file changed after the month's last upload: its chart is drawn
    // again now, and both files go up at the next upload slot (ended_month_upload.cpp).
    void ended_month_changed(sources::YearMonth month);

    // The Server group (upload_server_fields.cpp): each change is kept in UPLOAD.INI.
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

  private:
    void start_job(upload::UploadJob job);
    // The ended month's chart PNG and JPEG drawn from its count file; that file's path.
    std::filesystem::path write_ended_month_charts(sources::YearMonth month);
    void start_ended_month_upload();
    void upload_ended(const upload::UploadResult& result);
    void connection_tested(const upload::UploadResult& result);
    void set_transfer_controls_enabled(bool enabled);
    void change_server_setting(void (*apply)(upload::UploadSettings&, const std::string&),
                               const std::string& text);
    void show_server_settings();

    void choose_connection(CheckBox InternetPageState::*button);
    void choose_period(CheckBox InternetPageState::*button);
    void save_settings_if_shown();

    upload::UploadSettings server_;
    // Why UPLOAD.INI could not be read at its last reading; empty when it could. While set,
    // a change is not saved: it would write the built-in values over the user's file.
    std::string server_file_problem_;
    std::string exposure_reported_;  // the last warning that UPLOAD.INI is readable by others
    bool upload_running_ = false;
    upload::JobKind running_kind_ = upload::JobKind::Upload;
    std::optional<int> running_ended_month_;  // the upload running is that ended month's
};

}  // namespace skyquilt::model
