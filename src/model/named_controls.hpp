// The one list of the window's named controls, menu entries and timers: each object name with
// its kind and its member of the window state. The window builds and binds from it; tests
// check the window against it.
#pragma once

#include <optional>
#include <string_view>

#include "model/state.hpp"

namespace skyquilt::model {

// What a named control is on screen. Several kinds share one state type (a Control is a
// label, a panel, a button, a group box or a bare frame), so the kind is listed beside it.
enum class ControlKind {
    label,         // Control: text is the caption
    panel,         // Control: a framed label
    button,        // Control: a push button
    group_box,     // Control: text is the title
    frame,         // Control: an empty frame
    edit,          // Edit
    radio_button,  // CheckBox
    check_box,     // CheckBox
    combo_box,     // ComboBox, editable
    drop_down,     // ComboBox, pick from the list only
    scroll_bar,    // ScrollBar
    progress_bar,  // ProgressBar
    lamp,          // Lamp
    picture,       // Picture
    grid,          // Grid
};

// One row of the table: the widget's object name, its kind and the page that holds it
// (none for the window's own controls above the pages).
struct NamedControl {
    std::string_view name;
    ControlKind kind;
    std::optional<Page> page;
};

// Whether a kind is shown from this state type.
constexpr bool holds(ControlKind kind, const Control&) {
    return kind == ControlKind::label || kind == ControlKind::panel ||
           kind == ControlKind::button || kind == ControlKind::group_box ||
           kind == ControlKind::frame;
}
constexpr bool holds(ControlKind kind, const Edit&) { return kind == ControlKind::edit; }
constexpr bool holds(ControlKind kind, const CheckBox&) {
    return kind == ControlKind::radio_button || kind == ControlKind::check_box;
}
constexpr bool holds(ControlKind kind, const ComboBox&) {
    return kind == ControlKind::combo_box || kind == ControlKind::drop_down;
}
constexpr bool holds(ControlKind kind, const ScrollBar&) { return kind == ControlKind::scroll_bar; }
constexpr bool holds(ControlKind kind, const ProgressBar&) {
    return kind == ControlKind::progress_bar;
}
constexpr bool holds(ControlKind kind, const Lamp&) { return kind == ControlKind::lamp; }
constexpr bool holds(ControlKind kind, const Picture&) { return kind == ControlKind::picture; }
constexpr bool holds(ControlKind kind, const Grid&) { return kind == ControlKind::grid; }

// The table of the window's named controls: calls f(NamedControl, member) for each, where
// member is the control's state in `w` (Control, Edit, CheckBox, ComboBox, ScrollBar,
// ProgressBar, Lamp, Picture or Grid). W is WindowState or const WindowState. The window
// creates its widgets from this table and binds each to its member; a control added to the
// window is added here.
template <class W, class F>
void visit_controls(W& w, F&& f) {
    const auto on = [&f](std::optional<Page> page) {
        return [&f, page](std::string_view name, ControlKind kind, auto& member) {
            f(NamedControl{name, kind, page}, member);
        };
    };
    const auto window = on(std::nullopt);
    const auto observerp = on(Page::observerp);
    const auto TabSheet1 = on(Page::TabSheet1);
    const auto skyquilt = on(Page::skyquilt);
    const auto HROFFT_tab = on(Page::HROFFT_tab);
    const auto internet_sheet = on(Page::internet_sheet);
    auto& o = w.observer;
    auto& v = w.vesk_data;
    auto& c = w.chart;
    auto& h = w.hrofft;
    auto& i = w.internet;

    window("processing_label", ControlKind::label, w.processing_label);
    window("Label19", ControlKind::panel, w.processing_panel);
    window("processbar", ControlKind::progress_bar, w.processbar);

    observerp("fname_edit", ControlKind::edit, o.fname_edit);
    observerp("name_edit", ControlKind::edit, o.name_edit);
    observerp("countryselect", ControlKind::combo_box, o.countryselect);
    observerp("cityedit", ControlKind::edit, o.cityedit);
    observerp("long_dedit", ControlKind::edit, o.long_dedit);
    observerp("long_mnedit", ControlKind::edit, o.long_mnedit);
    observerp("long_sedit", ControlKind::edit, o.long_sedit);
    observerp("east_rbt", ControlKind::radio_button, o.east_rbt);
    observerp("west_rbt", ControlKind::radio_button, o.west_rbt);
    observerp("lat_dedit", ControlKind::edit, o.lat_dedit);
    observerp("lat_mnedit", ControlKind::edit, o.lat_mnedit);
    observerp("lat_sedit", ControlKind::edit, o.lat_sedit);
    observerp("north_rbt", ControlKind::radio_button, o.north_rbt);
    observerp("sud_rbt", ControlKind::radio_button, o.sud_rbt);
    observerp("longmapedit", ControlKind::edit, o.longmapedit);
    observerp("latgmapedit", ControlKind::edit, o.latgmapedit);
    observerp("frequencyedit", ControlKind::edit, o.frequencyedit);
    observerp("antennaedit", ControlKind::edit, o.antennaedit);
    observerp("azdeg", ControlKind::edit, o.azdeg);
    observerp("eld", ControlKind::edit, o.eld);
    observerp("preampliedit", ControlKind::edit, o.preampliedit);
    observerp("receiveredit", ControlKind::edit, o.receiveredit);
    observerp("Edit1", ControlKind::edit, o.Edit1);
    observerp("computer", ControlKind::edit, o.computer);
    observerp("email_edit", ControlKind::edit, o.email_edit);
    observerp("gmaplabellink", ControlKind::label, o.gmaplabellink);
    observerp("save_obs", ControlKind::button, o.save_obs);
    observerp("Button6", ControlKind::button, o.Button6);
    observerp("clock_box", ControlKind::group_box, o.clock_box);
    observerp("clock_local", ControlKind::radio_button, o.clock_local);
    observerp("clock_ut", ControlKind::radio_button, o.clock_ut);
    observerp("silence_hours", ControlKind::edit, o.silence_hours);

    TabSheet1("StringGrid1", ControlKind::grid, v.StringGrid1);
    TabSheet1("Label13", ControlKind::label, v.Label13);
    TabSheet1("ComboBox3", ControlKind::combo_box, v.ComboBox3);
    TabSheet1("ComboBox4", ControlKind::combo_box, v.ComboBox4);
    TabSheet1("Button3", ControlKind::button, v.Button3);
    TabSheet1("Button4", ControlKind::button, v.Button4);

    skyquilt("ScrollBar1", ControlKind::scroll_bar, c.ScrollBar1);
    skyquilt("ComboBox1", ControlKind::combo_box, c.ComboBox1);
    skyquilt("ComboBox2", ControlKind::combo_box, c.ComboBox2);
    skyquilt("Label11", ControlKind::label, c.Label11);
    skyquilt("veskname", ControlKind::label, c.veskname);
    skyquilt("led2", ControlKind::lamp, c.led2);
    skyquilt("Label20", ControlKind::label, c.Label20);
    skyquilt("saveveskbt", ControlKind::button, c.saveveskbt);
    skyquilt("Button5", ControlKind::button, c.Button5);

    HROFFT_tab("Image1", ControlKind::picture, h.Image1);
    HROFFT_tab("Image2", ControlKind::picture, h.Image2);
    HROFFT_tab("led1", ControlKind::lamp, h.led1);
    HROFFT_tab("pb1", ControlKind::progress_bar, h.pb1);
    HROFFT_tab("Edit_f", ControlKind::edit, h.Edit_f);
    HROFFT_tab("Button1", ControlKind::button, h.Button1);
    HROFFT_tab("changment_mois", ControlKind::button, h.changment_mois);
    HROFFT_tab("veskbt_hrofft", ControlKind::button, h.veskbt_hrofft);

    internet_sheet("ftp1", ControlKind::group_box, i.ftp1);
    internet_sheet("no_internet", ControlKind::radio_button, i.no_internet);
    internet_sheet("ftp_modem", ControlKind::radio_button, i.ftp_modem);
    internet_sheet("ftp_dsl", ControlKind::radio_button, i.ftp_dsl);
    internet_sheet("ftp_daily", ControlKind::radio_button, i.ftp_daily);
    internet_sheet("ftp_12h", ControlKind::radio_button, i.ftp_12h);
    internet_sheet("ftp_6h", ControlKind::radio_button, i.ftp_6h);
    internet_sheet("ftp_hourly", ControlKind::radio_button, i.ftp_hourly);
    internet_sheet("ftp_10mn", ControlKind::radio_button, i.ftp_10mn);
    internet_sheet("ftp_hour", ControlKind::drop_down, i.ftp_hour);
    internet_sheet("ftp_start", ControlKind::button, i.ftp_start);
    internet_sheet("ftp_stop", ControlKind::button, i.ftp_stop);
    internet_sheet("save_jpg_ftp", ControlKind::button, i.save_jpg_ftp);
    internet_sheet("jpgeveryday", ControlKind::check_box, i.jpgeveryday);
    internet_sheet("ftp_no_live", ControlKind::label, i.ftp_no_live);
    internet_sheet("ftp_live_bar", ControlKind::progress_bar, i.ftp_live_bar);
    internet_sheet("ftp_progress", ControlKind::progress_bar, i.ftp_progress);
    internet_sheet("ftp_file", ControlKind::label, i.ftp_file);
    internet_sheet("Label21", ControlKind::label, i.Label21);
    internet_sheet("Label16", ControlKind::label, i.Label16);
    internet_sheet("transfertaborded", ControlKind::label, i.transfertaborded);
    internet_sheet("server_box", ControlKind::group_box, i.server_box);
    internet_sheet("upload_server", ControlKind::edit, i.upload_server);
    internet_sheet("upload_port", ControlKind::edit, i.upload_port);
    internet_sheet("upload_user", ControlKind::edit, i.upload_user);
    internet_sheet("upload_password", ControlKind::edit, i.upload_password);
    internet_sheet("upload_passive", ControlKind::check_box, i.upload_passive);
    internet_sheet("upload_folder", ControlKind::edit, i.upload_folder);
    internet_sheet("upload_tls", ControlKind::check_box, i.upload_tls);
    internet_sheet("upload_connect_timeout", ControlKind::edit, i.upload_connect_timeout);
    internet_sheet("upload_transfer_timeout", ControlKind::edit, i.upload_transfer_timeout);
    internet_sheet("upload_test", ControlKind::button, i.upload_test);
    internet_sheet("alert_box", ControlKind::label, i.alert_box);
    internet_sheet("alert_email", ControlKind::edit, i.alert_email);
    internet_sheet("alert_server", ControlKind::edit, i.alert_server);
    internet_sheet("alert_port", ControlKind::edit, i.alert_port);
    internet_sheet("alert_tls", ControlKind::drop_down, i.alert_tls);
    internet_sheet("alert_user", ControlKind::edit, i.alert_user);
    internet_sheet("alert_password", ControlKind::edit, i.alert_password);
    internet_sheet("alert_summary", ControlKind::check_box, i.alert_summary);
    internet_sheet("alert_test", ControlKind::button, i.alert_test);
    internet_sheet("mhdata_factory", ControlKind::button, i.mhdata_factory);
    internet_sheet("msd_factory", ControlKind::button, i.msd_factory);
    internet_sheet("spectrum_lab_factory", ControlKind::button, i.spectrum_lab_factory);
    internet_sheet("meteorv8_factory", ControlKind::button, i.meteorv8_factory);
    internet_sheet("vesk_factory", ControlKind::button, i.vesk_factory);
    internet_sheet("jpg_auto", ControlKind::frame, i.jpg_auto);
}

// The table's row for an object name, or none when the name is not in the table.
std::optional<NamedControl> find_named_control(std::string_view name);

// Calls f(name, item) for each menu entry in menu order: the bar's entries Exit1, StopLive1, Live1,
// OpenVESKFile1, WebLinks1, About1, esp, LiveMode, each followed by its sub-entries.
// parent is "" for a bar entry, else the bar entry's name.
template <class M, class F>
void visit_menu(M& m, F&& f) {
    f("Exit1", "", m.Exit1);
    f("StopLive1", "", m.StopLive1);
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
