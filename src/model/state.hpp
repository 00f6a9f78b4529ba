// Everything the window shows and everything the program holds between events.
// Member names are the widgets' object names, so the window binds each one by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/station/observer.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "model/choice_lists.hpp"
#include "model/controls.hpp"
#include "model/live_state.hpp"
#include "model/ports.hpp"

namespace skyquilt::model {

// The pages of `Page_control`, in tab order.
enum class Page { observerp, TabSheet1, skyquilt, HROFFT_tab, internet_sheet };

// The current date fields: numbers as last read from the clock, and their texts.
struct DateFields {
    app::DateTime now;
    std::string day_text;    // two digits
    std::string month_text;  // two digits
    std::string year_text;   // four digits
    std::string year2_text;  // last two digits of the year
    bool operator==(const DateFields&) const = default;
};

struct MainMenu {
    MenuItem Exit1{"Exit"};
    // Present while live mode runs in this window: ends it without quitting.
    MenuItem StopLive1{"Stop live mode", false};
    MenuItem Live1{"Live", true, false};
    MenuItem HROFFT1{"HROFFT"};
    MenuItem AllVESKfiles1{"VESK file"};
    MenuItem MAnalyzerfile1{"MAnalyzer file"};
    MenuItem MSD1{"Meteor MSD Soft"};
    MenuItem SpectrumLab1{"Spectrum Lab"};
    MenuItem Meteorv801{"Meteor v 8.0"};
    MenuItem OpenVESKFile1{"Open VESK File", true, false};
    MenuItem WebLinks1{"Web Links"};
    // Web Links sub-menu, in menu order; captions come from the web link settings.
    MenuItem LiveData1;
    MenuItem VeskSite1;
    MenuItem N1{"-", true, true, true};
    MenuItem SOFTWARESLINKS1{"SOFTWARES LINKS"};
    MenuItem N2{"-", true, true, true};
    MenuItem MeteorMSDSoft1;
    MenuItem SpectrumLabLink1;
    MenuItem MAnalyzer1;
    MenuItem HROFFT2{"HROFFT"};
    MenuItem About1{"About"};
    // Appended when a live mode starts (13 blanks, then the banner); absent before.
    MenuItem esp{"             ", false};
    MenuItem LiveMode{"", false};
    bool operator==(const MainMenu&) const = default;
};

struct ObserverPageState {
    Edit fname_edit{"First Name"};
    Edit name_edit{"Name"};
    ComboBox countryselect{"-- Select your Country --", country_list()};
    Edit cityedit;
    Edit long_dedit{"", 3};
    Edit long_mnedit{"", 2};
    Edit long_sedit{"", 2};
    CheckBox east_rbt{"East"};
    CheckBox west_rbt{"West"};
    Edit lat_dedit{"", 2};
    Edit lat_mnedit{"", 2};
    Edit lat_sedit{"", 2};
    CheckBox north_rbt{"North"};
    CheckBox sud_rbt{"South"};
    Edit longmapedit;
    Edit latgmapedit;
    Edit frequencyedit;
    Edit antennaedit;
    Edit azdeg{"", 3};
    Edit eld{"", 2};
    Edit preampliedit;
    Edit receiveredit;
    Edit Edit1;  // observing method
    Edit computer;
    Edit email_edit;
    Control gmaplabellink{"Cut/Paste from this web site"};
    Control save_obs{"Save"};
    Control Button6{"Clear VESK"};
    // The program's own options (SKYQUILT.INI), saved as soon as they change.
    Control clock_box{"Station clock"};
    CheckBox clock_local{"Local time", true};
    CheckBox clock_ut{"UT"};
    Edit silence_hours{"3", 3};
    bool operator==(const ObserverPageState&) const = default;
};

struct VeskDataPageState {
    Grid StringGrid1{.enabled = false};
    Control Label13{"Please select Month and Year for this VESK file"};
    ComboBox ComboBox3{"Month", month_items(), false};
    ComboBox ComboBox4{"Year", year_items(), false};
    Control Button3{"Save in VESK File", false};
    Control Button4{"Clear", false};
    bool operator==(const VeskDataPageState&) const = default;
};

// The chart page. Its picture `colorimg` is held by ChartView (Model::chart).
struct SkyquiltPageState {
    ScrollBar ScrollBar1{.enabled = false};
    ComboBox ComboBox1{"Month", month_items(), false};
    ComboBox ComboBox2{"Year", year_items(), false};
    Control Label11{"Please select Month and Year for this VESK file"};
    Control veskname;
    Lamp led2;
    Control Label20{"Live "};
    Control saveveskbt{"Save in VESK File  and  PNG image File", false};
    Control Button5{"Clear", false};
    bool operator==(const SkyquiltPageState&) const = default;
};

struct HrofftPageState {
    Picture Image1;
    Picture Image2;
    Lamp led1;
    ProgressBar pb1{0, 30, 0};
    Edit Edit_f;
    Control Button1{"Button1", true, false};
    Control changment_mois{"changment_mois", true, false};
    Control veskbt_hrofft{"veskbt_hrofft", true, false};
    bool operator==(const HrofftPageState&) const = default;
};

// The "Internet FTP Transfer" page. Its picture `ftp_img` is held by ChartView.
struct InternetPageState {
    Control ftp1{"FTP Transfer"};  // group box around the transfer controls
    CheckBox no_internet{"No Internet Connection", true};
    CheckBox ftp_modem{"Modem non permanent low rate"};
    CheckBox ftp_dsl{"Lan or Wifi permanent high rate"};
    CheckBox ftp_daily{"Daily", true};
    CheckBox ftp_12h{"Every 12h"};
    CheckBox ftp_6h{"Every 6h"};
    CheckBox ftp_hourly{"Hourly"};
    CheckBox ftp_10mn{"Every 10mn"};
    ComboBox ftp_hour{"0h", hour_items()};
    Control ftp_start{"Start", false};
    Control ftp_stop{"Stop", false};
    Control save_jpg_ftp{"Save  JPG  file Now !", false};
    CheckBox jpgeveryday{"Save JPG every day", false, false, false};  // never made visible
    Control ftp_no_live{" No data ! "};
    ProgressBar ftp_live_bar{0, 59, 0};
    ProgressBar ftp_progress{0, 100, 0};
    Control ftp_file;
    Control Label21;
    Control Label16{"Transfer done : 0"};
    Control transfertaborded{"Transfer aborted : 0"};
    // The "Server" group: the upload server's settings, kept in UPLOAD.INI.
    Control server_box{"Server"};
    Edit upload_server;
    Edit upload_port{"21", 5};
    Edit upload_user{"echoshare"};
    Edit upload_password;  // shown as dots by the window
    CheckBox upload_passive{"Passive", true};
    Edit upload_folder;
    CheckBox upload_tls{"TLS"};  // explicit FTPS, required
    Edit upload_connect_timeout{"20", 4};
    Edit upload_transfer_timeout{"120", 5};
    Control upload_test{"Test connection"};
    // The "Alerts" group: the keeper's address and the mail server, kept in ALERT.INI.
    Control alert_box{"Alerts to"};  // the row's caption
    Edit alert_email;
    Edit alert_server;
    Edit alert_port{"0", 5};  // 0: the usual port of the TLS mode
    ComboBox alert_tls{"starttls", {"starttls", "implicit", "none"}};
    Edit alert_user;
    Edit alert_password;                        // shown as dots by the window
    CheckBox alert_summary{"Month's summary"};  // a summary mail of each ended month
    Control alert_test{"Send a test mail"};
    // Hidden buttons pressed only by the program.
    Control mhdata_factory{"mhdata_factory", true, false};
    Control msd_factory{"msd_factory", true, false};
    Control spectrum_lab_factory{"spectrum_lab_factory", true, false};
    Control meteorv8_factory{"meteorv8_factory", true, false};
    Control vesk_factory{"vesk_factory", true, false};
    Control jpg_auto{"jpg_auto", true, false};
    bool operator==(const InternetPageState&) const = default;
};

struct Timers {
    Timer timer_go{1};
    Timer Timer_transfer{250};
    Timer no_name_timer{200};
    Timer Timer_live_hrofft{500};
    Timer timer_update_vesk_live{1000};
    Timer timer_update_manalyzer{1000};
    Timer Timer_update_msd{1000};
    Timer Timer_update_spectrum_lab{1000};
    Timer Timer_update_meteorv8{1000};
    bool operator==(const Timers&) const = default;
};

// The window as the user sees it.
struct WindowState {
    std::string title;  // program name and version
    Page page = Page::observerp;
    bool close_requested = false;  // Exit was chosen: the window should close itself
    // Not empty: Exit was chosen while live mode runs, and the window asks this (Yes: quit,
    // No: stay) before closing; the answer goes to Links::exit_answered.
    std::string exit_question;
    bool about_visible = false;  // the modeless About box
    Control processing_label{"Processing"};
    // Shown from the first HROFFT start on, while pictures are analysed.
    Control processing_panel{"Processing data -->", true, false};
    ProgressBar processbar;
    MainMenu menu;
    ObserverPageState observer;
    VeskDataPageState vesk_data;
    SkyquiltPageState chart;
    HrofftPageState hrofft;
    InternetPageState internet;
    Timers timers;
    // The status line of live mode: the source, the clock in use and today's hours without
    // data; empty outside live mode.
    std::string live_status;
};

// What the program holds for its whole run (the main window's fields).
struct ProgramState {
    std::filesystem::path start_folder;  // the process's current directory at start
    app::Settings settings;              // working and source folders, live source, ...
    app::ProgramOptions options;         // SKYQUILT.INI: the clock (local or UT), silence
    app::Observer observer;              // the station parameters
    DateFields date;
    int month_in_process = 0;
    data::MonthMatrix matrix;  // unknown (-1) everywhere from start-up until a load
    std::int32_t scale_max = -1;
    bool current_month = false;     // the matrix holds the current calendar month
    std::string monthly_file_name;  // current monthly count file name, no folder
    std::string png_name;           // current PNG name, no folder
    std::string jpg_name;           // current JPEG name
    int transfers_done = 0;
    int transfers_aborted = 0;
    int transfers_skipped = 0;           // triggers that came while an upload was running
    bool startup_abandoned = false;      // a working sub-folder could not be created
    bool hrofft_reminder_given = false;  // "Run HROFFT before !" is said once a run
    LiveState live;

    std::filesystem::path working_folder() const { return settings.working_folder; }
};

struct State {
    ProgramState program;
    WindowState window;
};

}  // namespace skyquilt::model
