// "Open VESK File": choosing a monthly count file and showing it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/state.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::live {

class VeskFile : public Subsystem {
  public:
    explicit VeskFile(Model& model) : Subsystem(model) {}

    // Asks the window for a file; the answer arrives through Model::answer_open_file.
    void OpenVESKFile1Click();
    // Live > "VESK file": follows a monthly count file, reloaded every minute.
    void AllVESKfiles1Click();
    void timer_update_vesk_liveTimer();

    // Month and year found in a path put into the four selectors ("Month"/"Year" kept in
    // ComboBox1 and ComboBox2 when the path names none).
    void set_selectors_from_path(const std::string& path);

    // The followed file's counterpart for the month of `date`: its name with that month and
    // year in place of its own, in the same folder.
    static std::filesystem::path file_of_month(const std::filesystem::path& followed,
                                               const DateFields& date);
    static std::string not_there_yet(const std::filesystem::path& file);
    static std::string reads_again(const std::filesystem::path& file);

  private:
    void open_chosen(const std::optional<std::filesystem::path>& chosen);
    void follow_chosen(const std::optional<std::filesystem::path>& chosen);
    void begin_following(const std::filesystem::path& file);
    bool selectors_show_current_month();
    void reload_followed_each_minute();
};

}  // namespace skyquilt::model::live
