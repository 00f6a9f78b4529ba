// The month rollover, run by the live cycles when the clock's month differs from the month
// in process.
#include "model/live/rollover.hpp"

#include <system_error>

#include "core/data/monthly_file.hpp"
#include "core/platform/os_file.hpp"
#include "model/live/hrofft_live.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/vesk_file.hpp"
#include "model/live_source_kind.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/shell.hpp"

namespace skyquilt::model::live {

void Rollover::roll_over_month() {
    handle([&] {
        last_picture_of_month();
        start_new_month();
    });
}

// Phase A: the minute on the live bar, and for HROFFT the ended month's last picture.
void Rollover::last_picture_of_month() {
    read_clock_numbers();
    const app::DateTime now = program().date.now;
    auto& live = program().live;
    if (now.minute != live.last_minute) {
        window().internet.ftp_live_bar.position = now.minute;
        live.last_minute = now.minute;
    }
    if (source_feeds(program().settings.live_source, SourceFeed::pictures))
        hrofft_live().last_picture_of_month();
}

// Phase B: the new month's names, an empty matrix, the new month's file loaded and the live
// source's timer running again. The configured daily upload hour is left as it is.
void Rollover::start_new_month() {
    read_clock();
    live_cycle().name_month_files();
    // Every live timer rests while the names change, Meteor v 8's included.
    live_cycle().stop_live_timers();
    // The live timer runs again whatever happens below, so the next refresh tries again.
    struct Restart {
        LiveCycle& live;
        ~Restart() { live.enable_live_source_timer(); }
    } restart{live_cycle()};
    month_data().clear_month();
    if (source_feeds(program().settings.live_source, SourceFeed::pictures))
        hrofft_live().write_month_files();
    window().internet.ftp_no_live.visible = false;
    program().settings.source_chosen = true;
    shell().save_settings();
    live_cycle().set_selectors_to_date();
    window().hrofft.Image2 = Picture{};
    program().current_month = true;
    live_cycle().name_month_files();
    const auto& d = program().date;
    ui().event("rollover", d.month_text + "/" + d.year_text);
    std::error_code ec;
    if (source_feeds(program().settings.live_source, SourceFeed::count_file) &&
        !program().live.followed_path.empty()) {
        // A followed file is someone else's to write: the new month's is shown once it is
        // there, and nothing stands in for it meanwhile.
        const auto& followed = program().live.followed_path;
        if (std::filesystem::exists(followed, ec)) {
            month_data().load_month(followed);
        } else {
            live_cycle().report_once(VeskFile::not_there_yet(followed));
        }
        window().chart.veskname.text = app::path_text(followed.filename());
        program().month_in_process = d.now.month;
        return;
    }
    const auto file = live_cycle().monthly_file_path();
    if (!std::filesystem::exists(file, ec)) {
        // A month whose file nobody wrote yet starts as an empty month.
        data::MonthMatrix empty;
        empty.clear();
        month_data().write_month({d.now.year, d.now.month}, empty);
    }
    month_data().load_month(file);
    window().chart.veskname.text = program().monthly_file_name;
    program().month_in_process = d.now.month;
}

}  // namespace skyquilt::model::live
