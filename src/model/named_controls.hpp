// Every control, menu entry and timer of the window state with its object name, so that a
// window can bind them in one loop (findChild by name) and tests can check them by name.
#pragma once

#include <string_view>

#include "model/state.hpp"

namespace skyquilt::model {

// Calls f(name, control) for each control; `control` is one of Control, Edit, CheckBox,
// ComboBox, ScrollBar, ProgressBar, Lamp, Picture or Grid. W is WindowState or const
// WindowState.
template <class W, class F>
void visit_controls(W& w, F&& f) {
    f("processing_label", w.processing_label);
    f("processing_panel", w.processing_panel);
    f("processbar", w.processbar);

    auto& o = w.observer;
    f("fname_edit", o.fname_edit);
    f("name_edit", o.name_edit);
    f("countryselect", o.countryselect);
    f("cityedit", o.cityedit);
    f("long_dedit", o.long_dedit);
    f("long_mnedit", o.long_mnedit);
    f("long_sedit", o.long_sedit);
    f("east_rbt", o.east_rbt);
    f("west_rbt", o.west_rbt);
    f("lat_dedit", o.lat_dedit);
    f("lat_mnedit", o.lat_mnedit);
    f("lat_sedit", o.lat_sedit);
    f("north_rbt", o.north_rbt);
    f("sud_rbt", o.sud_rbt);
    f("longmapedit", o.longmapedit);
    f("latgmapedit", o.latgmapedit);
    f("frequencyedit", o.frequencyedit);
    f("antennaedit", o.antennaedit);
    f("azdeg", o.azdeg);
    f("eld", o.eld);
    f("preampliedit", o.preampliedit);
    f("receiveredit", o.receiveredit);
    f("Edit1", o.Edit1);
    f("computer", o.computer);
    f("email_edit", o.email_edit);
    f("gmaplabellink", o.gmaplabellink);
    f("save_obs", o.save_obs);
    f("Button6", o.Button6);

    auto& v = w.vesk_data;
    f("StringGrid1", v.StringGrid1);
    f("Label13", v.Label13);
    f("ComboBox3", v.ComboBox3);
    f("ComboBox4", v.ComboBox4);
    f("Button3", v.Button3);
    f("Button4", v.Button4);

    auto& c = w.chart;
    f("ScrollBar1", c.ScrollBar1);
    f("ComboBox1", c.ComboBox1);
    f("ComboBox2", c.ComboBox2);
    f("Label11", c.Label11);
    f("veskname", c.veskname);
    f("led2", c.led2);
    f("Label20", c.Label20);
    f("saveveskbt", c.saveveskbt);
    f("Button5", c.Button5);

    auto& h = w.hrofft;
    f("Image1", h.Image1);
    f("Image2", h.Image2);
    f("led1", h.led1);
    f("pb1", h.pb1);
    f("Edit_f", h.Edit_f);
    f("Button1", h.Button1);
    f("changment_mois", h.changment_mois);
    f("veskbt_hrofft", h.veskbt_hrofft);

    auto& i = w.internet;
    f("ftp1", i.ftp1);
    f("no_internet", i.no_internet);
    f("ftp_modem", i.ftp_modem);
    f("ftp_dsl", i.ftp_dsl);
    f("ftp_daily", i.ftp_daily);
    f("ftp_12h", i.ftp_12h);
    f("ftp_6h", i.ftp_6h);
    f("ftp_hourly", i.ftp_hourly);
    f("ftp_10mn", i.ftp_10mn);
    f("ftp_hour", i.ftp_hour);
    f("ftp_start", i.ftp_start);
    f("ftp_stop", i.ftp_stop);
    f("save_jpg_ftp", i.save_jpg_ftp);
    f("jpgeveryday", i.jpgeveryday);
    f("ftp_no_live", i.ftp_no_live);
    f("ftp_live_bar", i.ftp_live_bar);
    f("ftp_progress", i.ftp_progress);
    f("ftp_file", i.ftp_file);
    f("Label21", i.Label21);
    f("Label16", i.Label16);
    f("transfertaborded", i.transfertaborded);
    f("server_box", i.server_box);
    f("upload_server", i.upload_server);
    f("upload_port", i.upload_port);
    f("upload_user", i.upload_user);
    f("upload_password", i.upload_password);
    f("upload_passive", i.upload_passive);
    f("upload_folder", i.upload_folder);
    f("upload_tls", i.upload_tls);
    f("upload_connect_timeout", i.upload_connect_timeout);
    f("upload_transfer_timeout", i.upload_transfer_timeout);
    f("upload_test", i.upload_test);
    f("mhdata_factory", i.mhdata_factory);
    f("msd_factory", i.msd_factory);
    f("spectrum_lab_factory", i.spectrum_lab_factory);
    f("meteorv8_factory", i.meteorv8_factory);
    f("vesk_factory", i.vesk_factory);
    f("jpg_auto", i.jpg_auto);
}

// Calls f(name, item) for each menu entry in menu order: the bar's entries Exit1, Live1,
// OpenVESKFile1, WebLinks1, About1, esp, LiveMode, each followed by its sub-entries.
// parent is "" for a bar entry, else the bar entry's name.
template <class M, class F>
void visit_menu(M& m, F&& f) {
    f("Exit1", "", m.Exit1);
    f("Live1", "", m.Live1);
    f("HROFFT1", "Live1", m.HROFFT1);
    f("AllVESKfiles1", "Live1", m.AllVESKfiles1);
    f("MAnalyzerfile1", "Live1", m.MAnalyzerfile1);
    f("MSD1", "Live1", m.MSD1);
    f("SpectrumLab1", "Live1", m.SpectrumLab1);
    f("Meteorv801", "Live1", m.Meteorv801);
    f("OpenVESKFile1", "", m.OpenVESKFile1);
    f("WebLinks1", "", m.WebLinks1);
    f("LiveData1", "WebLinks1", m.LiveData1);
    f("VeskSite1", "WebLinks1", m.VeskSite1);
    f("N1", "WebLinks1", m.N1);
    f("SOFTWARESLINKS1", "WebLinks1", m.SOFTWARESLINKS1);
    f("N2", "WebLinks1", m.N2);
    f("MeteorMSDSoft1", "WebLinks1", m.MeteorMSDSoft1);
    f("SpectrumLabLink1", "WebLinks1", m.SpectrumLabLink1);
    f("MAnalyzer1", "WebLinks1", m.MAnalyzer1);
    f("HROFFT2", "WebLinks1", m.HROFFT2);
    f("About1", "", m.About1);
    f("esp", "", m.esp);
    f("LiveMode", "", m.LiveMode);
}

// Calls f(name, timer) for each window timer.
template <class T, class F>
void visit_timers(T& t, F&& f) {
    f("timer_go", t.timer_go);
    f("Timer_transfer", t.Timer_transfer);
    f("no_name_timer", t.no_name_timer);
    f("Timer_live_hrofft", t.Timer_live_hrofft);
    f("timer_update_vesk_live", t.timer_update_vesk_live);
    f("timer_update_manalyzer", t.timer_update_manalyzer);
    f("Timer_update_msd", t.Timer_update_msd);
    f("Timer_update_spectrum_lab", t.Timer_update_spectrum_lab);
    f("Timer_update_meteorv8", t.Timer_update_meteorv8);
}

// The object name of each page of `Page_control`.
constexpr std::string_view page_name(Page page) {
    switch (page) {
        case Page::observerp:
            return "observerp";
        case Page::TabSheet1:
            return "TabSheet1";
        case Page::skyquilt:
            return "skyquilt";
        case Page::HROFFT_tab:
            return "HROFFT_tab";
        case Page::internet_sheet:
            return "internet_sheet";
    }
    return "";
}

// The caption of each page's tab.
constexpr std::string_view page_caption(Page page) {
    switch (page) {
        case Page::observerp:
            return "Observer";
        case Page::TabSheet1:
            return "VESK DATA";
        case Page::skyquilt:
            return "Skyquilt";
        case Page::HROFFT_tab:
            return "HROFFT";
        case Page::internet_sheet:
            return "Internet FTP Transfer";
    }
    return "";
}

}  // namespace skyquilt::model
