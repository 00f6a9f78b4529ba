// The "Internet FTP Transfer" page's controls and their settings.
#include "model/pages/internet_page.hpp"

#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/shell.hpp"

namespace skyquilt::model {

void InternetPage::internet_sheetShow() {
    handle([&] {
        auto& page = window().internet;
        if (page.no_internet.checked) {
            set_upload_controls_enabled(false);
            shell().save_settings();
        }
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
        const std::size_t at_position = at == std::string::npos ? 0 : at + 1;
        if (o.name_for_files.size() < 3 || text::upper(o.name) == "NAME" || at_position < 3) {
            window().menu.AllVESKfiles1.enabled = false;
            window().timers.timer_update_vesk_live.enabled = false;
        }
        shell().refresh_os_name();
        load_server_settings();
    });
}

void InternetPage::no_internetClick() {
    handle([&] {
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
    window().internet.ftp_hour.text = text;
    auto& s = program().settings;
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

void InternetPage::save_jpg_ftpClick() { chart_view().save_jpg_ftpClick(); }

void InternetPage::reset_transfer_counters() {
    program().transfers_done = 0;
    program().transfers_aborted = 0;
    window().internet.Label16.text = "Transfer done : 0";
    window().internet.transfertaborded.text = "Transfer aborted :  : 0";
}

void InternetPage::set_upload_controls_enabled(bool enabled) {
    auto& p = window().internet;
    for (Control* c : {&p.save_jpg_ftp, &p.ftp_start}) c->enabled = enabled;
    for (CheckBox* c :
         {&p.jpgeveryday, &p.ftp_daily, &p.ftp_hourly, &p.ftp_12h, &p.ftp_6h, &p.ftp_10mn})
        c->enabled = enabled;
    p.ftp_hour.enabled = enabled;
}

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
    if (window().page == Page::internet_sheet) shell().save_settings();
}

}  // namespace skyquilt::model
