// "Stop live mode": live mode ended in the window without quitting it.
#include <cstdio>

#include "model/live/live_cycle.hpp"
#include "model/live/live_guard.hpp"
#include "model/pages/shell.hpp"
#include "model/pages/station_form.hpp"

namespace skyquilt::model {

void LiveGuard::StopLive1Click() {
    handle([&] {
        if (!held()) return;
        live_cycle().stop_live_timers();
        window().timers.Timer_transfer.enabled = false;
        auto& menu = window().menu;
        menu.Live1.present = true;
        menu.OpenVESKFile1.present = true;
        menu.esp.present = false;
        menu.LiveMode.present = false;
        window().chart.led2 = Lamp{};
        // Saved as the command-line run saves them when it stops.
        shell().save_settings();
        shell().save_observer();
        release();
        station_form().show_program_options();  // the clock may change again
        const DateTime t = now();
        char at[16];
        std::snprintf(at, sizeof at, "%02d:%02d", t.hour % 100, t.minute % 100);
        window().live_status = "Live " + program().settings.live_source + " stopped at " + at;
        ui().event("stop", program().settings.live_source);
        note("Live mode " + program().settings.live_source +
             " stopped; the Live menu starts it "
             "again");
    });
}

}  // namespace skyquilt::model
