// The table of live sources.
#include "model/live_source_kind.hpp"

#include <iterator>
#include <string>

#include "core/text/trim.hpp"
#include "model/model.hpp"

namespace skyquilt::model {

namespace {

// Keeps the live sources as a fixed table and looks rows up by settings name, command-line name or
// timer name, giving nullptr when no row matches. Only settings names are trimmed and upper-cased
// before comparing; command-line and timer names must match exactly. The table's order is the
// order of live_source_cli_names's text. Rows that give no feed take the struct's default, counts,
// and Meteor v 8's empty banner leaves the menus as they are.
const LiveSourceKind kKinds[] = {
    {"MAnalyzer", "manalyzer", "timer_update_manalyzer", &Timers::timer_update_manalyzer,
     [](Model& m) { m.live.MAnalyzerfile1Click(); },
     [](Model& m) { m.live.timer_update_manalyzerTimer(); }, "Live mode MAnalyzer is Running !"},
    {"MSD", "msd", "Timer_update_msd", &Timers::Timer_update_msd,
     [](Model& m) { m.live.MSD1Click(); }, [](Model& m) { m.live.Timer_update_msdTimer(); },
     "Live mode Meteor MSD Soft is Running !"},
    {"Spectrum Lab", "spectrumlab", "Timer_update_spectrum_lab", &Timers::Timer_update_spectrum_lab,
     [](Model& m) { m.live.SpectrumLab1Click(); },
     [](Model& m) { m.live.Timer_update_spectrum_labTimer(); },
     "Live mode Spectrum Lab is Running !"},
    {"Meteor v 8", "meteorv8", "Timer_update_meteorv8", &Timers::Timer_update_meteorv8,
     [](Model& m) { m.live.Meteorv801Click(); },
     [](Model& m) { m.live.Timer_update_meteorv8Timer(); }, ""},
    {"VESK FILE", "vesk", "timer_update_vesk_live", &Timers::timer_update_vesk_live,
     [](Model& m) { m.vesk.AllVESKfiles1Click(); },
     [](Model& m) { m.vesk.timer_update_vesk_liveTimer(); }, "Live mode VESK is Running !",
     SourceFeed::count_file},
    {"HROFFT", "hrofft", "Timer_live_hrofft", &Timers::Timer_live_hrofft,
     [](Model& m) { m.hrofft.HROFFT1Click(); }, [](Model& m) { m.hrofft.Timer_live_hrofftTimer(); },
     "Live mode HROFFT is Running !", SourceFeed::pictures},
};

}  // namespace

std::span<const LiveSourceKind> live_source_kinds() { return kKinds; }

const LiveSourceKind* live_source_by_settings_name(std::string_view name) {
    // Both sides are upper-cased, so " msd " finds the "MSD" row.
    const std::string wanted = text::upper(text::trim(std::string(name)));
    for (const auto& kind : kKinds)
        if (text::upper(std::string(kind.settings_name)) == wanted) return &kind;
    return nullptr;
}

bool source_feeds(std::string_view settings_name, SourceFeed feed) {
    const LiveSourceKind* kind = live_source_by_settings_name(settings_name);
    // An unknown name gives false for every feed.
    return kind && kind->feed == feed;
}

const LiveSourceKind* live_source_by_cli_name(std::string_view name) {
    for (const auto& kind : kKinds)
        if (kind.cli_name == name) return &kind;
    return nullptr;
}

const LiveSourceKind* live_source_by_timer(std::string_view timer_name) {
    for (const auto& kind : kKinds)
        if (kind.timer_name == timer_name) return &kind;
    return nullptr;
}

std::string_view live_source_cli_names() {
    // Built once, on the first call, and kept for the program's life.
    static const std::string names = [] {
        std::string text;
        const std::size_t n = std::size(kKinds);
        for (std::size_t i = 0; i < n; ++i)
            text += std::string(i == 0       ? ""
                                : i + 1 == n ? " or "
                                             : ", ") +
                    std::string(kKinds[i].cli_name);
        return text;
    }();
    return names;
}

}  // namespace skyquilt::model
