// The "Observer" page: the station description, its checks, and the gate that keeps loading
// and live processing disabled until the description is complete.
#pragma once

#include <string>
#include <vector>

#include "model/subsystem.hpp"

namespace skyquilt::model::pages {

class StationForm : public Subsystem {
  public:
    explicit StationForm(Model& model) : Subsystem(model) {}

    // Change handlers: the window passes the edit's new text (Windows-1252).
    void fname_editChange(const std::string& text);
    void name_editChange(const std::string& text);
    void countryselectChange(const std::string& text);
    void cityeditChange(const std::string& text);
    void long_deditChange(const std::string& text);
    void long_mneditChange(const std::string& text);
    void long_seditChange(const std::string& text);
    void lat_deditChange(const std::string& text);
    void lat_mneditChange(const std::string& text);
    void lat_seditChange(const std::string& text);
    void longmapeditChange(const std::string& text);  // warns on a second "."
    void latgmapeditChange(const std::string& text);  // warns on a second "."
    void frequencyeditChange(const std::string& text);
    void antennaeditChange(const std::string& text);
    void azdegChange(const std::string& text);
    void eldChange(const std::string& text);
    void preamplieditChange(const std::string& text);
    void receivereditChange(const std::string& text);
    void Edit1Change(const std::string& text);
    void computerChange(const std::string& text);
    void email_editChange(const std::string& text);  // encodes the address

    // The hemisphere radio buttons (checking one unchecks its partner).
    void east_rbtClick();
    void west_rbtClick();
    void north_rbtClick();
    void sud_rbtClick();

    // Leaving the degree edits: the hemisphere reminders.
    void long_deditExit();
    void lat_deditExit();

    void observerpShow();  // fill the page, normalise the coordinates, check, gate
    void observerpExit();  // store and reload
    void save_obsClick();  // store, reload and check again

    // The station clock group: local time or UT, and the hours of silence before the
    // warning (0: never). Each change is saved at once in SKYQUILT.INI; the clock cannot
    // change while live mode runs, since the hours already counted would shift.
    void clock_localClick();
    void clock_utClick();
    void silence_hoursChange(const std::string& text);
    // Shows the options in force (after the start-up read them, or a refused change).
    void show_program_options();
    void gmaplabellinkClick();

    void timer_goTimer();       // the check passed: end of start-up
    void no_name_timerTimer();  // the check failed: lock and ask for the form

    // The completeness check on the current fields and edits.
    bool station_complete();
    // The captions of the fields that fail it, in the page's order.
    std::vector<std::string> missing_fields();
    // A note naming the fields that pass the check but still hold the default file's text.
    void note_default_texts();
    // Says that the name or the e-mail is too short to name the station's files and its
    // sender (the monthly-file live entry waits for them; a running live mode goes on).
    void note_missing_name_or_email();

  private:
    void fill_edits();
    void normalise_coordinates();
    void store_and_reload();
    void set_data_controls_enabled(bool enabled);
};

}  // namespace skyquilt::model::pages
