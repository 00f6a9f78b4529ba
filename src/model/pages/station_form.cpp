// The "Observer" page: station description, checks and the gate on the rest of the program.
#include "model/pages/station_form.hpp"

#include <algorithm>

#include "core/platform/os_file.hpp"
#include "core/station/observer.hpp"
#include "core/station/program_options.hpp"
#include "core/station/station_check.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "core/text/zero_padded.hpp"
#include "model/pages/shell.hpp"

namespace skyquilt::model::pages {

namespace {

// 1-based position of "@" in the address, 0 when absent.
std::size_t at_position(const std::string& email) {
    // find gives a 0-based index, so adding 1 makes "ab@x" report 3; a missing "@" maps to 0,
    // which every "< 3" check below treats as too short.
    const auto at = email.find('@');
    return at == std::string::npos ? 0 : at + 1;
}

// The integer value of the text, written back with leading zeros to `width` digits
// (0 for an empty or non-numeric text).
std::string normalised_part(const std::string& text, int width) {
    // For example, longitude degrees "7" with width 3 give "007", and latitude minutes "5" with
    // width 2 give "05"; text such as "x" becomes 0 padded to the width.
    return app::zero_padded(text::lenient_int(text), width);
}

}  // namespace

// The edit keeps the text as typed, spaces included; only the stored first name is trimmed.
void StationForm::fname_editChange(const std::string& text) {
    window().observer.fname_edit.text = text;
    program().observer.first_name = text::trim(text);
}

void StationForm::name_editChange(const std::string& text) {
    window().observer.name_edit.text = text;
    // The name is trimmed, then inner spaces become underscores ("Jean Paul" gives "Jean_Paul");
    // name_for_files is the form the length checks in email_editChange and
    // note_missing_name_or_email use.
    std::string name = text::trim(text);
    std::replace(name.begin(), name.end(), ' ', '_');
    program().observer.name = name;
    program().observer.name_for_files = app::safe_file_name(name);
}

// Each generated handler mirrors the edit text and copies it unchanged, with no trimming, into the
// observer field; the coordinate parts are padded only later, by normalise_coordinates when the
// page is shown.
#define SKYQUILT_COPY_HANDLER(handler, edit, field)      \
    void StationForm::handler(const std::string& text) { \
        window().observer.edit.text = text;              \
        program().observer.field = text;                 \
    }

SKYQUILT_COPY_HANDLER(countryselectChange, countryselect, country)
SKYQUILT_COPY_HANDLER(cityeditChange, cityedit, city)
SKYQUILT_COPY_HANDLER(long_deditChange, long_dedit, lon_deg)
SKYQUILT_COPY_HANDLER(long_mneditChange, long_mnedit, lon_min)
SKYQUILT_COPY_HANDLER(long_seditChange, long_sedit, lon_sec)
SKYQUILT_COPY_HANDLER(lat_deditChange, lat_dedit, lat_deg)
SKYQUILT_COPY_HANDLER(lat_mneditChange, lat_mnedit, lat_min)
SKYQUILT_COPY_HANDLER(lat_seditChange, lat_sedit, lat_sec)
SKYQUILT_COPY_HANDLER(frequencyeditChange, frequencyedit, frequency)
SKYQUILT_COPY_HANDLER(antennaeditChange, antennaedit, antenna)
SKYQUILT_COPY_HANDLER(azdegChange, azdeg, azimuth)
SKYQUILT_COPY_HANDLER(eldChange, eld, elevation)
SKYQUILT_COPY_HANDLER(preamplieditChange, preampliedit, preamp)
SKYQUILT_COPY_HANDLER(receivereditChange, receiveredit, receiver)
SKYQUILT_COPY_HANDLER(Edit1Change, Edit1, method)
SKYQUILT_COPY_HANDLER(computerChange, computer, remarks)

#undef SKYQUILT_COPY_HANDLER

void StationForm::longmapeditChange(const std::string& text) {
    window().observer.longmapedit.text = text;
    program().observer.lon_gmap = text;
    // More than one "." only raises a note; the text is still stored as typed.
    if (app::count_char(text, '.') > 1) note("Error in area : Longitude decimal -> 2 dot ?");
}

void StationForm::latgmapeditChange(const std::string& text) {
    window().observer.latgmapedit.text = text;
    program().observer.lat_gmap = text;
    if (app::count_char(text, '.') > 1) note("Error in area : Latitude decimal -> 2 dot ?");
}

void StationForm::email_editChange(const std::string& text) {
    window().observer.email_edit.text = text;
    auto& o = program().observer;
    o.email = text;
    // The whole address is encoded, however long (a one-byte length would cut it).
    o.email_scrambled = app::scramble_email(text);
    // A half-typed address keeps a new monthly-file live mode from starting; one already
    // running goes on (the timer is never stopped by typing), and the page says why the
    // entry is grey.
    if (o.name_for_files.size() < 3 || at_position(o.email) < 3) {
        window().menu.AllVESKfiles1.enabled = false;
        note_missing_name_or_email();
    }
}

void StationForm::note_missing_name_or_email() {
    std::vector<std::string> missing;
    const auto& o = program().observer;
    // The name also counts as missing while it still holds the placeholder "NAME", in any letter
    // case.
    if (o.name_for_files.size() < 3 || text::upper(o.name) == "NAME") missing.emplace_back("Name");
    if (at_position(o.email) < 3) missing.emplace_back("Your email");
    if (missing.empty()) return;
    note("Missing: " + app::field_list(missing) +
         (window().menu.LiveMode.present ? " (live mode goes on)" : ""));
}

namespace {
// The Exit handlers pass these same strings to note(), and the click handlers pass them to
// withdraw().
constexpr const char* kLongitudeReminder = "Please Check Longitude East or West ?";
constexpr const char* kLatitudeReminder = "Please Check Latitude North or South ?";
}  // namespace

// Each click handler sets both buttons of its pair itself, so calling it from observerpShow also
// clears the partner.
void StationForm::east_rbtClick() {
    window().observer.east_rbt.checked = true;
    window().observer.west_rbt.checked = false;
    ui().withdraw(kLongitudeReminder);
}

void StationForm::west_rbtClick() {
    window().observer.west_rbt.checked = true;
    window().observer.east_rbt.checked = false;
    ui().withdraw(kLongitudeReminder);
}

void StationForm::north_rbtClick() {
    window().observer.north_rbt.checked = true;
    window().observer.sud_rbt.checked = false;
    ui().withdraw(kLatitudeReminder);
}

void StationForm::sud_rbtClick() {
    window().observer.sud_rbt.checked = true;
    window().observer.north_rbt.checked = false;
    ui().withdraw(kLatitudeReminder);
}

void StationForm::long_deditExit() {
    const auto& o = window().observer;
    // The reminder comes only when neither button of the pair is checked.
    if (!o.east_rbt.checked && !o.west_rbt.checked) note(kLongitudeReminder);
}

void StationForm::lat_deditExit() {
    const auto& o = window().observer;
    if (!o.north_rbt.checked && !o.sud_rbt.checked) note(kLatitudeReminder);
}

void StationForm::observerpShow() {
    handle([&] {
        // Each showing replaces the in-memory observer with OBSERVER.INI, so the edits show the
        // file's contents rather than values changed in memory and never saved.
        program().observer = app::load_observer(working_path("OBSERVER.INI"));
        fill_edits();
        normalise_coordinates();
        const auto& o = program().observer;
        // A "-" longitude sign means east and "+" west; for latitude "+" is north and "-" south,
        // matching store_and_reload. Any other sign leaves the buttons as they were.
        if (o.lon_sign == "-") east_rbtClick();
        if (o.lon_sign == "+") west_rbtClick();
        if (o.lat_sign == "-") sud_rbtClick();
        if (o.lat_sign == "+") north_rbtClick();
        // After a start-up that stopped, live mode would run on the built-in settings.
        if (program().startup_abandoned) return;
        // A complete form enables the Live and Open entries and starts timer_go, whose handler
        // unlocks the rest of the program. An incomplete one starts no_name_timer, whose handler
        // locks the program and asks for the form.
        if (station_complete()) {
            note_default_texts();
            window().menu.Live1.enabled = true;
            window().menu.OpenVESKFile1.enabled = true;
            window().timers.timer_go.enabled = true;
        } else {
            window().timers.no_name_timer.enabled = true;
            shell().refresh_os_name();
        }
    });
}

void StationForm::observerpExit() {
    handle([&] { store_and_reload(); });
}

void StationForm::save_obsClick() {
    handle([&] {
        // The saved station file is not written then, so the stopped start-up's built-in values
        // cannot replace it.
        if (program().startup_abandoned) {
            // What was typed stays on the page; the user's file stays as it was.
            inform(shell().not_saved_reason("OBSERVER.INI"));
            return;
        }
        // Storing and then showing the page again re-reads and re-checks the file, so a form
        // completed just now starts timer_go.
        store_and_reload();
        note("Saved " + app::path_text(working_path("OBSERVER.INI")));
        observerpShow();
    });
}

void StationForm::gmaplabellinkClick() { browser().open_url(web_links().coordinates_url()); }

// This is a one-shot timer: it enables the data controls and the upload entries, reads the clock,
// then disables itself.
void StationForm::timer_goTimer() {
    handle([&] {
        window().menu.AllVESKfiles1.enabled = true;
        auto& net = window().internet;
        net.ftp_start.enabled = true;
        net.save_jpg_ftp.enabled = true;
        net.jpgeveryday.enabled = true;
        set_data_controls_enabled(true);
        read_clock();
        window().timers.timer_go.enabled = false;
    });
}

void StationForm::no_name_timerTimer() {
    handle([&] {
        // Stopped before the message, so the box never comes twice.
        window().timers.no_name_timer.enabled = false;
        window().menu.Live1.enabled = false;
        window().menu.OpenVESKFile1.enabled = false;
        window().internet.save_jpg_ftp.enabled = false;
        set_data_controls_enabled(false);
        ui().message(Message{"Fill OBSERVER form in first please !", MessageKind::Confirmation,
                             true, "Missing: " + app::field_list(missing_fields())});
    });
}

// The station is complete exactly when missing_fields finds nothing.
bool StationForm::station_complete() { return missing_fields().empty(); }

void StationForm::note_default_texts() {
    if (const auto defaults = app::default_text_fields(program().observer); !defaults.empty())
        note("Still the default text: " + app::field_list(defaults) +
             " (shown so on the public image)");
}

std::vector<std::string> StationForm::missing_fields() {
    // The edits as the user sees them, over the stored fields they mirror.
    app::Observer shown = program().observer;
    const auto& page = window().observer;
    shown.first_name = page.fname_edit.text;
    shown.country = page.countryselect.text;
    // The city edit's text replaces the stored city only when it is the placeholder "CITY" (any
    // case) or a single space, so the check sees that placeholder.
    if (text::upper(page.cityedit.text) == "CITY" || page.cityedit.text == " ")
        shown.city = page.cityedit.text;
    shown.frequency = page.frequencyedit.text;
    shown.receiver = page.receiveredit.text;
    return app::missing_station_fields(shown);
}

void StationForm::fill_edits() {
    auto& page = window().observer;
    const auto& o = program().observer;
    page.Edit1.text = o.method;
    page.fname_edit.text = o.first_name;
    // The stored name has its spaces turned into underscores; only trimming is applied on the way
    // back to the edit.
    page.name_edit.text = text::trim(o.name);
    page.countryselect.text = o.country;
    page.cityedit.text = o.city;
    page.frequencyedit.text = o.frequency;
    page.antennaedit.text = o.antenna;
    page.azdeg.text = o.azimuth;
    page.eld.text = o.elevation;
    page.longmapedit.text = o.lon_gmap;
    page.latgmapedit.text = o.lat_gmap;
    page.preampliedit.text = o.preamp;
    page.receiveredit.text = o.receiver;
    page.computer.text = o.remarks;
    page.email_edit.text = o.email;
}

void StationForm::normalise_coordinates() {
    auto& page = window().observer;
    auto& o = program().observer;
    struct CoordinatePart {
        std::string app::Observer::*field;
        Edit ObserverPageState::*edit;
        int width;
    };
    // Longitude degrees get three digits because they run past 99, while latitude degrees, minutes
    // and seconds get two.
    static const CoordinatePart parts[] = {
        {&app::Observer::lon_deg, &ObserverPageState::long_dedit, 3},
        {&app::Observer::lon_min, &ObserverPageState::long_mnedit, 2},
        {&app::Observer::lon_sec, &ObserverPageState::long_sedit, 2},
        {&app::Observer::lat_deg, &ObserverPageState::lat_dedit, 2},
        {&app::Observer::lat_min, &ObserverPageState::lat_mnedit, 2},
        {&app::Observer::lat_sec, &ObserverPageState::lat_sedit, 2},
    };
    for (const auto& p : parts) {
        // Both the stored field and its edit get the padded form, so the page and a later save
        // agree.
        o.*p.field = normalised_part(o.*p.field, p.width);
        (page.*p.edit).text = o.*p.field;
    }
}

void StationForm::store_and_reload() {
    const auto& page = window().observer;
    auto& o = program().observer;
    // When neither button of a pair is checked, the sign keeps its previous value.
    if (page.east_rbt.checked) o.lon_sign = "-";
    if (page.west_rbt.checked) o.lon_sign = "+";
    if (page.north_rbt.checked) o.lat_sign = "+";
    if (page.sud_rbt.checked) o.lat_sign = "-";
    // The file is re-read only when save_observer wrote it; after a refused save, memory keeps
    // what was typed.
    if (shell().save_observer())
        program().observer = app::load_observer(working_path("OBSERVER.INI"));
}

// timer_goTimer passes true and no_name_timerTimer passes false, so the data and chart controls
// open and close as one group.
void StationForm::set_data_controls_enabled(bool enabled) {
    auto& w = window();
    w.vesk_data.Button3.enabled = enabled;
    w.vesk_data.Button4.enabled = enabled;
    w.chart.Button5.enabled = enabled;
    w.chart.saveveskbt.enabled = enabled;
    w.chart.ComboBox1.enabled = enabled;
    w.chart.ComboBox2.enabled = enabled;
    w.vesk_data.ComboBox3.enabled = enabled;
    w.vesk_data.ComboBox4.enabled = enabled;
    w.vesk_data.StringGrid1.enabled = enabled;
    w.chart.ScrollBar1.enabled = enabled;
}

namespace {
constexpr int kLongestSilenceHours = 999;  // what the three-character field holds
}

void StationForm::show_program_options() {
    auto& page = window().observer;
    const app::ProgramOptions& options = program().options;
    page.clock_local.checked = !options.clock_ut;
    page.clock_ut.checked = options.clock_ut;
    // Both clock buttons are disabled while live mode is present; the silence-hours edit stays
    // enabled.
    const bool live = window().menu.LiveMode.present;
    page.clock_local.enabled = !live;
    page.clock_ut.enabled = !live;
    page.silence_hours.text = std::to_string(options.silence_hours);
}

void StationForm::clock_localClick() {
    handle([&] {
        // Saving happens only outside live mode and only when the choice differs, and
        // show_program_options then re-applies the value in force, so a refused click leaves the
        // button that was checked before.
        if (!window().menu.LiveMode.present && program().options.clock_ut) {
            program().options.clock_ut = false;
            app::save_program_options(working_path(app::kProgramOptionsFile), program().options);
            ui().event("options", "clock=local");
        }
        show_program_options();
    });
}

void StationForm::clock_utClick() {
    handle([&] {
        if (!window().menu.LiveMode.present && !program().options.clock_ut) {
            program().options.clock_ut = true;
            app::save_program_options(working_path(app::kProgramOptionsFile), program().options);
            ui().event("options", "clock=UT");
        }
        show_program_options();
    });
}

void StationForm::silence_hoursChange(const std::string& text) {
    handle([&] {
        window().observer.silence_hours.text = text;
        const std::string t = text::trim(text);
        // Half-typed or wrong text keeps the hours in force and stays in the field; an
        // empty field is not yet a choice.
        if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos)
            return;
        // After the digit check, the text converts plainly, so "048" gives 48.
        const int hours = text::lenient_int(t);
        // A value equal to the one in force is not saved again and produces no event.
        if (hours > kLongestSilenceHours || hours == program().options.silence_hours) return;
        program().options.silence_hours = hours;
        app::save_program_options(working_path(app::kProgramOptionsFile), program().options);
        ui().event("options", "silence-hours=" + std::to_string(hours));
    });
}

}  // namespace skyquilt::model::pages
