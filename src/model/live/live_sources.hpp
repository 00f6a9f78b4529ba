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

    // The source's counts of `month` (Meteor v 8: of `day`, over the month's file as written);
    // Spectrum Lab reads `chosen` when given, else the month's own file.
    data::MonthMatrix import_month(TextSource source, sources::YearMonth month, int day,
                                   const std::filesystem::path& chosen = {});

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
    void record_import(TextSource source, sources::YearMonth month, int day);
    void write_current_month(sources::YearMonth month, const data::MonthMatrix& counts);
};

}  // namespace skyquilt::model
