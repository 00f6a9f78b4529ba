// Start-up, closing, page changes and the platform routines of the main window.
#pragma once

#include <string>
#include <string_view>

#include "model/subsystem.hpp"

namespace skyquilt::model::pages {

class Shell : public Subsystem {
  public:
    explicit Shell(Model& model) : Subsystem(model) {}

    // The 14 start-up steps: folders, default files on a first run, settings and observer
    // files read, upload controls, date fields, HROFFT pictures. A sub-folder that cannot be
    // created, or a settings or observer file that exists but cannot be read, is reported and
    // ends start-up there; the window still opens, and nothing is saved over the user's files.
    void FormCreate();
    // The window is shown for the first time: runs the show handler of the first page.
    void FormShow();
    // Closing and destruction: each saves the settings file, then the observer station file.
    void FormClose();
    void FormDestroy();

    // The user (or the program) brings `page` to the front: runs the leaving handler of the
    // page shown before (observerpExit) and the show handler of the new page. Nothing happens
    // when `page` is already shown.
    void show_page(Page page);
    void HROFFT_tabShow();

    // Refreshes the operating-system name held by the program.
    void refresh_os_name();
    // Whether a process with this executable name (or full path) runs, letter case ignored.
    bool is_process_running(std::string_view executable);

    // Saves COLOR.INI / OBSERVER.INI from the current state (errors propagate). After a
    // start-up that stopped, writes nothing and returns false: the user's files stay whole.
    bool save_settings();
    bool save_observer();
    // Why `file` was not saved after a start-up that stopped.
    std::string not_saved_reason(const std::string& file) const;
    // What stopped the start-up; empty when it ran to its end.
    const std::string& startup_stop_message() const { return startup_stop_message_; }

  private:
    void run_show_handler(Page page);
    void set_year_lists();
    bool create_sub_folders(const std::filesystem::path& working_folder);
    void stop_start_up(const std::string& message, bool error = false);
    void tell_failed_start();
    void write_default_files();
    bool read_settings_and_observer();
    bool read_settings_files();
    app::Settings read_redirected_settings(const app::Settings& first);
    void apply_settings(const app::Settings& settings);

    std::string startup_stop_message_;
};

}  // namespace skyquilt::model::pages
