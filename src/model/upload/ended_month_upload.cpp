// An ended month whose count file changed after its last upload (its last hour brought in at
// the first refresh of the new month, a late line, a late HROFFT picture, a start after a
// power cut): its chart is drawn again from the file, and both go to the server at the next
// upload slot, in an upload of their own right after the current month's.
#include "core/app/calendar.hpp"
#include "core/chart/export.hpp"
#include "core/data/monthly_file.hpp"
#include "model/live/live_cycle.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/internet_page.hpp"

namespace skyquilt::model {

void InternetPage::ended_month_changed(sources::YearMonth month) {
    program().live.ended_upload_month = month_key(month);
    live_cycle().record_ended_upload();
    // The station's own pictures of that month show its final counts at once; a failure here
    // is tried again before the upload.
    try {
        write_ended_month_charts(month);
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());
    }
}

std::filesystem::path InternetPage::write_ended_month_charts(sources::YearMonth month) {
    const std::string& stem = program().observer.name_for_files;
    const auto count_file =
        working_path("vesk") / data::monthly_file_name(stem, month.month_text(), month.year_text());
    // The histogram shows the month's last day.
    chart_view().write_month_charts(count_file, month, app::days_in_month(month.month, month.year));
    return count_file;
}

void InternetPage::start_ended_month_upload() {
    const auto& pending = program().live.ended_upload_month;
    if (!pending) return;
    const sources::YearMonth month = from_month_key(*pending);
    running_ended_month_ = pending;
    upload::UploadJob job;
    try {
        const auto count_file = write_ended_month_charts(month);
        const auto jpeg_file =
            working_path("img") / chart::monthly_jpeg_name(program().observer.name_for_files,
                                                           month.month_text(), month.year_text());
        load_server_settings();
        job.settings = server_;
        job.files = {upload::snapshot_file(count_file), upload::snapshot_file(jpeg_file)};
    } catch (const std::exception& e) {
        set_transfer_controls_enabled(false);
        upload_ended(upload::aborted(upload::JobKind::Upload, e.what()));
        return;
    }
    set_transfer_controls_enabled(false);
    window().internet.ftp_progress.position = 0;
    start_job(std::move(job));
}

}  // namespace skyquilt::model
