// The "Internet FTP Transfer" page's controls and their settings (connection type, upload
// period, upload hour, the daily JPEG option).
#pragma once

#include <string>

#include "model/subsystem.hpp"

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

  private:
    void choose_connection(CheckBox InternetPageState::*button);
    void choose_period(CheckBox InternetPageState::*button);
    void save_settings_if_shown();
};

}  // namespace skyquilt::model
