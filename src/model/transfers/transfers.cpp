// The uploads: one now (the Internet page's Start, an armed upload slot, a live start), Stop,
// the armed upload timer and the Uploader's reports. After each slot's own upload, every month
// among the current one and the two before whose files differ from what the server was last
// given (SERVER.INI, written after each upload done) goes up in an upload of its own: an ended
// month whose last hour came late, a month whose last upload found the server down, a month a
// power cut left unsent. An ended month's chart is drawn again from its count file when it is
// missing or older. The two files are read when the upload starts, so a live refresh that
// rewrites them meanwhile cannot send a mixed pair; the live timers therefore run on during an
// upload. Every result is an "upload" event.
#include "model/transfers/transfers.hpp"

#include <string>
#include <system_error>
#include <utility>

#include "core/chart/month_charts.hpp"
#include "core/data/month_files.hpp"
#include "core/platform/os_file.hpp"
#include "core/time/calendar.hpp"
#include "core/upload/server_copy.hpp"
#include "core/upload/upload_period.hpp"
#include "model/live/alerts.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/live_guard.hpp"
#include "model/live/live_sources.hpp"
#include "model/live_source_kind.hpp"
#include "model/model_options.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/internet_page.hpp"
#include "model/pages/station_form.hpp"
#include "model/transfers/uploader.hpp"

namespace skyquilt::model::transfers {

namespace {

app::Connection connection_of(const InternetPageState& p) {
    return p.ftp_modem.checked ? app::Connection::Modem
           : p.ftp_dsl.checked ? app::Connection::Dsl
                               : app::Connection::NoInternet;
}

app::Period period_of(const InternetPageState& p) {
    return p.ftp_10mn.checked     ? app::Period::TenMinutes
           : p.ftp_hourly.checked ? app::Period::Hourly
           : p.ftp_6h.checked     ? app::Period::SixHours
           : p.ftp_12h.checked    ? app::Period::TwelveHours
                                  : app::Period::Daily;
}

}  // namespace

void Transfers::upload_now() {
    handle([&] {
        if (running_) {
            ++program().transfers_skipped;
            inform("Upload skipped: the previous upload is still running");
            ui().event("upload", "skipped");
            return;
        }
        const auto& page = window().internet;
        const auto& p = program();
        const data::MonthFiles files = data::month_files(
            p.working_folder(), p.observer.name_for_files, p.date.month_text, p.date.year_text);
        // A followed monthly count file is sent as it is, from its own folder.
        const bool following = source_feeds(p.settings.live_source, SourceFeed::count_file) &&
                               !p.live.followed_path.empty();
        const auto count_file = following ? p.live.followed_path : files.count_file;
        const auto& jpeg_file = files.monthly_jpeg;
        const bool connected = page.ftp_modem.checked || page.ftp_dsl.checked;
        std::error_code ec;
        if (connected && !page.ftp_no_live.visible && !std::filesystem::exists(count_file, ec)) {
            // Nothing is made up for the server: the slot passes, and the next one tries again.
            // Nor is the month's JPEG written: the chart shown may still be the ended month's.
            ++program().transfers_skipped;
            ui().event("upload",
                       "skipped " + app::path_text(count_file.filename()) + " is not there yet");
            slot_month_ = live::month_key({p.date.now.year, p.date.now.month});
            behind_ = months_behind(slot_month_);
            send_next_behind();
            return;
        }
        chart_view().write_month_jpegs();
        if (!connected) {
            inform("Please check Internet Connection type ");
            return;
        }
        if (page.ftp_no_live.visible) {
            inform("Please select Live processing or VESK file to transfer !");
            return;
        }
        chart_view().save_upload_image();
        // In live mode a failed export is reported once and the tick goes on; the server must
        // not then be sent the old chart as if it were today's.
        const auto& problems = program().live.export_problems;
        if (const auto jpeg = problems.find("jpeg"); jpeg != problems.end()) {
            set_transfer_controls_enabled(false);
            upload_ended(upload::aborted(upload::JobKind::Upload,
                                         "the chart could not be written: " + jpeg->second));
            return;
        }
        slot_month_ = live::month_key({p.date.now.year, p.date.now.month});
        behind_.reset();
        auto job = month_job([&] { return std::pair{count_file, jpeg_file}; });
        if (!job) return;
        if (options().uploads_to_this_machine_only &&
            !upload::is_loopback_server(job->settings.server)) {
            ++program().transfers_skipped;
            ui().event("upload", "skipped simulated run");
            slot_month_.reset();
            return;
        }
        set_transfer_controls_enabled(false);
        window().internet.ftp_progress.position = 0;
        start_job(std::move(*job));
    });
}

void Transfers::stop() {
    handle([&] {
        // Stop means the months behind too: they wait for the next slot.
        behind_.reset();
        slot_month_.reset();
        if (running_ && uploader()) uploader()->cancel();
        set_transfer_controls_enabled(true);
        window().internet.ftp_progress.position = 0;
    });
}

void Transfers::timer_fired() {
    handle([&] {
        // One-shot: disarmed first, whatever follows.
        window().timers.Timer_transfer.enabled = false;
        const auto& page = window().internet;
        const auto& p = program();
        const upload::PeriodInputs in{.connection = connection_of(page),
                                      .period = period_of(page),
                                      .daily_hour = p.settings.daily_hour,
                                      .hour = p.date.now.hour,
                                      .minute = p.date.now.minute};
        if (!upload::upload_due(in)) return;
        // An hour the detection program finished after the hourly refresh goes up now.
        live_sources().refresh_changed_source();
        // upload_now writes the JPEG before it sends it.
        upload_now();
    });
}

void Transfers::progress(int percent) {
    // A connection test has no progress to show.
    if (running_ && running_kind_ == upload::JobKind::Upload)
        window().internet.ftp_progress.position = percent;
}

void Transfers::finished(const upload::UploadResult& result) {
    const auto report = [&] {
        handle([&] {
            if (!running_) return;  // a report nobody waits for
            running_ = false;
            if (result.kind == upload::JobKind::Test)
                internet_page().connection_tested(result);
            else
                upload_ended(result);
        });
    };
    // The result of an upload a slot started is said as the slot would have said it.
    if (running_unattended_)
        run_unattended(report);
    else
        report();
}

void Transfers::start_job(upload::UploadJob job) {
    running_kind_ = job.kind;
    running_unattended_ = unattended();
    running_files_ = job.files;
    if (!uploader()) {
        running_ = true;
        finished(upload::aborted(job.kind, "Upload not available"));
        return;
    }
    running_ = true;
    uploader()->start(std::move(job));
}

void Transfers::upload_ended(const upload::UploadResult& result) {
    auto& page = window().internet;
    auto& p = program();
    if (result.done) {
        ++p.transfers_done;
        // On the station's clock, which may count in UT, and saying which.
        const app::DateTime t = now();
        page.Label21.text = "Last Transfer : " + std::to_string(t.year) + "-" +
                            std::to_string(t.month) + "-" + std::to_string(t.day) + "@" +
                            std::to_string(t.hour) + ":" + std::to_string(t.minute) +
                            (program().options.clock_ut ? " UT" : " local time");
        std::string names, listed;
        for (const auto& name : result.files) {
            names += (names.empty() ? "" : " and ") + name;
            listed += " " + name;
        }
        page.ftp_file.text = "Files uploaded on vesk server : " + names;
        ui().event("upload", "done" + listed);
        live_guard().uploaded(true, names);
        alerts().upload_ended(true, {}, !behind_);
        record_sent();
        // The first upload since start-up or the last live start.
        if (p.transfers_done <= 1) {
            station_form().observerpExit();
            station_form().note_default_texts();
        }
    } else {
        ++p.transfers_aborted;
        page.ftp_file.text = "Upload aborted : " + result.reason;
        report_error("Upload aborted: " + result.reason);
        ui().event("upload", "aborted " + result.reason);
        live_guard().uploaded(false, result.reason);
        // A month sent after the slot's own upload is part of that slot.
        alerts().upload_ended(false, result.reason, !behind_);
    }
    page.Label16.text = "Transfer done : " + std::to_string(p.transfers_done);
    page.transfertaborded.text = "Transfer aborted : " + std::to_string(p.transfers_aborted);
    set_transfer_controls_enabled(true);
    page.ftp_progress.position = 0;
    running_files_.clear();
    // The months the server lacks go right after the slot's own upload, one after another;
    // one that fails waits for the next slot.
    if (!slot_month_) return;
    if (!behind_) behind_ = months_behind(slot_month_);
    send_next_behind();
}

void Transfers::record_sent() {
    try {
        upload::record_sent(program().working_folder(), running_files_);
    } catch (const std::exception& e) {
        // The server has the files: at worst they are sent once more.
        live_cycle().report_once(e.what());
    }
}

std::deque<int> Transfers::months_behind(std::optional<int> sent) {
    std::deque<int> months;
    if (!sent) return months;
    upload::ServerCopy copy;
    try {
        copy = upload::read_server_copy(program().working_folder());
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());  // as if the server held nothing: all go up
    }
    // The slot's own upload sent the current month as it stands: the two before are looked at.
    for (int key = *sent - 1; key >= *sent - 2; --key) {
        const sources::YearMonth month = live::from_month_key(key);
        std::error_code ec;
        if (!std::filesystem::exists(live_cycle().file_of_month(month), ec))
            continue;  // not this station's
        try {
            const data::MonthFiles files = files_with_charts(month);
            const auto count = upload::snapshot_file(files.count_file);
            const auto jpeg = upload::snapshot_file(files.monthly_jpeg);
            if (!upload::server_holds(copy, count.name, count.bytes) ||
                !upload::server_holds(copy, jpeg.name, jpeg.bytes))
                months.push_back(key);
        } catch (const std::exception& e) {
            live_cycle().report_once(e.what());
        }
    }
    return months;
}

bool Transfers::send_next_behind() {
    while (behind_ && !behind_->empty()) {
        const sources::YearMonth month = live::from_month_key(behind_->front());
        behind_->pop_front();
        auto job = month_job([&] {
            const data::MonthFiles files = live_cycle().files_of_month(month);
            return std::pair{files.count_file, files.monthly_jpeg};
        });
        // A month whose files cannot be read was counted as aborted, and its report went on.
        if (!job) return true;
        set_transfer_controls_enabled(false);
        window().internet.ftp_progress.position = 0;
        start_job(std::move(*job));
        return true;
    }
    behind_.reset();
    slot_month_.reset();
    return false;
}

void Transfers::set_transfer_controls_enabled(bool enabled) {
    auto& p = window().internet;
    for (Control* c : {&p.ftp1, &p.ftp_start}) c->enabled = enabled;
    for (CheckBox* c : {&p.no_internet, &p.ftp_modem, &p.ftp_dsl, &p.ftp_daily, &p.ftp_12h,
                        &p.ftp_6h, &p.ftp_hourly, &p.ftp_10mn})
        c->enabled = enabled;
    p.ftp_hour.enabled = enabled;
    p.ftp_stop.enabled = !enabled;
}

void Transfers::ended_month_changed(sources::YearMonth month) {
    // The station's own pictures of that month show its final counts at once; a failure here
    // is tried again before the upload.
    try {
        write_ended_month_charts(month);
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());
    }
}

data::MonthFiles Transfers::files_with_charts(sources::YearMonth month) {
    const data::MonthFiles files = live_cycle().files_of_month(month);
    if (chart::chart_outdated(files.monthly_jpeg, files.count_file))
        write_ended_month_charts(month);
    return files;
}

std::filesystem::path Transfers::write_ended_month_charts(sources::YearMonth month) {
    const auto count_file = live_cycle().file_of_month(month);
    // The histogram shows the month's last day.
    chart_view().write_month_charts(count_file, month, app::days_in_month(month.month, month.year));
    return count_file;
}

std::optional<upload::UploadJob> Transfers::month_job(
    const std::function<std::pair<std::filesystem::path, std::filesystem::path>()>& files) {
    upload::UploadJob job;
    try {
        const auto [count_file, jpeg_file] = files();
        internet_page().load_server_settings();
        job.settings = internet_page().server_settings();
        job.files = {upload::snapshot_file(count_file), upload::snapshot_file(jpeg_file)};
    } catch (const std::exception& e) {
        set_transfer_controls_enabled(false);
        upload_ended(upload::aborted(upload::JobKind::Upload, e.what()));
        return std::nullopt;
    }
    return job;
}

}  // namespace skyquilt::model::transfers
