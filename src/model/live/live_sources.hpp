// Live mode of the text-file sources (MAnalyzer, Meteor MSD Soft, Spectrum Lab, Meteor v 8):
// the start operations, the one-second ticks, the hourly refresh and the catching up.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/data/month_matrix.hpp"
#include "core/sources/year_month.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live_state.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::live {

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

    // Before an upload: a text source whose files changed since they were last read is read
    // again (the month written and shown), so that an hour its program finished after the
    // hourly refresh reaches the server at this slot, not an hour later.
    void refresh_changed_source();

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
    // The stamps of the files the source's refresh reads for the hour under way.
    std::vector<std::optional<app::FileStamp>> source_stamps(TextSource source);
    void reloaded_now();
    // A live start or refresh never turns an hour already counted back to unknown: the
    // hours the source no longer gives keep the month's file's counts, and the gap is said
    // once (the log, the Messages and the status).
    void keep_counted(TextSource source, sources::YearMonth month, int day,
                      data::MonthMatrix& counts, const std::filesystem::path& chosen = {});
    // The source's file (MSD: its folder) read for `month`, as the warnings name it.
    std::string source_text(TextSource source, sources::YearMonth month, int day,
                            const std::filesystem::path& chosen);
    void record_import(TextSource source, sources::YearMonth month, int day);
    // Whether the month's file was written (its bytes changed).
    bool write_current_month(sources::YearMonth month, const data::MonthMatrix& counts);
};

}  // namespace skyquilt::model::live
