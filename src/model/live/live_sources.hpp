// Live mode of the text-file sources (MAnalyzer, Meteor MSD Soft, Spectrum Lab, Meteor v 8):
// the start operations, the one-second ticks, the hourly refresh and the catching up.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/sources/year_month.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live_state.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model {

enum class TextSource { MAnalyzer, Msd, SpectrumLab, MeteorV8 };

// The live source's name as the settings keep it ("MAnalyzer", "MSD", ...).
std::string info_name(TextSource source);

class LiveSources : public Subsystem {
  public:
    explicit LiveSources(Model& model) : Subsystem(model) {}

    // The Live sub-menu's entries: each asks for the source's file, then starts.
    void MAnalyzerfile1Click();
    void MSD1Click();
    void SpectrumLab1Click();
    void Meteorv801Click();

    // The sources' one-second ticks.
    void timer_update_manalyzerTimer();
    void Timer_update_msdTimer();
    void Timer_update_spectrum_labTimer();
    void Timer_update_meteorv8Timer();

  private:
    void start(TextSource source);
    void start_chosen(TextSource source, const std::optional<std::filesystem::path>& chosen);
    void begin_live(TextSource source, const std::filesystem::path& chosen);
    void tick(TextSource source);
    void ten_minute_reload(int minute);
    void manalyzer_month_step();
    // Whether the month was written and shown.
    bool hourly_refresh(TextSource source);
    std::filesystem::path month_file_shown();
    void reloaded_now();
    // Catching up (live_catch_up.cpp). At a refresh: a new month (Meteor v 8: a new day)
    // brings in the ended one, and the refreshes of its first two hours read it again.
    void catch_up(TextSource source);
    // At a start: the ended month (Meteor v 8: every day since the recorded one) that the
    // live record names gets its last counts, which the stopped run's refreshes would have
    // given it.
    void finish_recorded(TextSource source, sources::YearMonth month, int day);
    void bring_in_since(TextSource source, LiveState::Period ended, sources::YearMonth month,
                        int day);
    void bring_in_ended(TextSource source, LiveState::Period ended);
    // Meteor v 8: the days from `first` to `last` whose files exist, each month written once.
    void bring_in_days(std::chrono::sys_days first, std::chrono::sys_days last);
    void record_import(TextSource source, sources::YearMonth month, int day);
    // The source's counts of `month` (Meteor v 8: of `day`, over the month's file as written);
    // Spectrum Lab reads `chosen` when given, else the month's own file.
    data::MonthMatrix import_month(TextSource source, sources::YearMonth month, int day,
                                   const std::filesystem::path& chosen = {});
    // Writes the month's count file when its bytes change; an ended month's changed file is
    // handed to the upload. Whether it changed.
    bool write_month(const data::MonthMatrix& matrix, sources::YearMonth month);
};

}  // namespace skyquilt::model
