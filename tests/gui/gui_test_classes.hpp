// The window test classes (Qt Test), run by gui_tests_main.cpp.
#pragma once

#include <QObject>
#include <memory>

#include "gui/pages_dlg.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::gui::testing {

// The window builds with every component the program names, each on its own page.
class WindowComponentsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void named_component_exists_data();
    void named_component_exists();
    void window_refuses_a_missing_named_control();
    void pages_in_order_with_captions();
    void grid_has_fixed_day_and_hour_headings();
    void country_list_is_complete_and_exact();
    void edit_length_limits_data();
    void edit_length_limits();
    void menu_entries_data();
    void menu_entries();
    void timers_data();
    void timers();
    void title_names_program_and_version();
    void about_box_is_modeless_and_hidden_on_close();

  private:
    std::unique_ptr<skyquilt::testing::TempDir> folder_;
    std::unique_ptr<TPagesDlg> window_;
};

// What an observer does: the first run, the station form, Save, Open VESK File, the scale.
class StationFlowTest : public QObject {
    Q_OBJECT
  private slots:
    void first_run_asks_for_the_station_form();
    void typed_station_form_opens_the_gate();
    void windows_1252_text_crosses_the_window_intact();
    void save_writes_monthly_file_and_png();
    void open_vesk_file_fills_grid_and_chart();
    void cancelled_open_dialog_keeps_the_month();
    void scale_bar_at_top_saturates_the_chart();
    void exit_closes_and_saves_settings();
};

// What a new user met: the About box's Close button, large counts, fast typing.
class NewUserTest : public QObject {
    Q_OBJECT
  private slots:
    void about_close_button_closes_the_box_for_good();
    void hrofft_page_without_a_picture_says_so();
    void month_grid_shows_six_digit_counts_whole();
    void typing_past_a_coordinate_reminder_loses_no_key();
    void pictures_grow_by_whole_factors_and_stay_crisp();
    void station_clock_choices_are_saved_as_made();
};

// Messages never pile up and never hold the message loop.
class MessagesTest : public QObject {
    Q_OBJECT
  private slots:
    void repeated_message_shows_one_box();
    void waiting_message_follows_when_box_closes();
    void box_from_timer_tick_does_not_block_timers();
    void question_puts_informative_box_aside();
    void log_dialog_lists_every_message();
};

// What the window shows at a glance, before and around what the user does.
class FirstLookTest : public QObject {
    Q_OBJECT
  private slots:
    void hemisphere_reminder_goes_once_answered_data();
    void hemisphere_reminder_goes_once_answered();
    void a_fresh_window_shows_nothing_it_has_not_done();
};

}  // namespace skyquilt::gui::testing
