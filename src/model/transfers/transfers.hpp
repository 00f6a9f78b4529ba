// The uploads as a subsystem of their own: the Internet page's Start and Stop, the upload
// slots of live mode and the months the server does not hold as the station does reach the
// Uploader through it, and its results go out as "upload" events.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/data/month_files.hpp"
#include "core/sources/year_month.hpp"
#include "core/upload/upload_job.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::transfers {

class Transfers : public Subsystem {
  public:
    explicit Transfers(Model& model) : Subsystem(model) {}

    // One upload of the month's count file and JPEG, on the Uploader's thread; the live
    // timers run on meanwhile and none is started.
    void upload_now();
    // Cancels a running upload and gives the controls back.
    void stop();
    // The armed one-shot upload timer: uploads when the chosen period is due, then stops.
    void timer_fired();
    // The Uploader's reports, on the model's thread.
    void progress(int percent);
    void finished(const upload::UploadResult& result);
    bool running() const { return running_; }
    // Hands a job (an upload or a connection test) to the Uploader.
    void start_job(upload::UploadJob job);
    // An ended month's count file changed after the month's last upload: its chart is drawn
    // again now (the next upload slot sends both files, as they differ from the server's).
    void ended_month_changed(sources::YearMonth month);
    // The month's files, its chart PNG and JPEG drawn again first when they are older than its
    // count file (or missing). Throws as the drawing does.
    data::MonthFiles files_with_charts(sources::YearMonth month);

  private:
    // The ended month's chart PNG and JPEG drawn from its count file; that file's path.
    std::filesystem::path write_ended_month_charts(sources::YearMonth month);
    // After a slot's own upload (done, aborted or skipped): the months among the current one
    // and the two before, but `sent`, whose files the server does not hold as the station
    // does, newest first.
    std::deque<int> months_behind(std::optional<int> sent);
    // Starts the upload of the next month behind; false when none is left.
    bool send_next_behind();
    void upload_ended(const upload::UploadResult& result);
    // The record of what the server holds, after an upload done.
    void record_sent();
    void set_transfer_controls_enabled(bool enabled);
    // An upload of a month's count file and JPEG (as `files` names them) with the server's
    // settings; nothing, and the upload counted as aborted, when they cannot be read.
    std::optional<upload::UploadJob> month_job(
        const std::function<std::pair<std::filesystem::path, std::filesystem::path>()>& files);

    bool running_ = false;
    upload::JobKind running_kind_ = upload::JobKind::Upload;
    bool running_unattended_ = false;                  // started by an upload slot, not by a click
    std::vector<upload::FileSnapshot> running_files_;  // what the running upload sends
    // The slot's months behind, once its own upload ended; nothing while that one runs.
    std::optional<std::deque<int>> behind_;
    std::optional<int> slot_month_;  // the month (key) the slot's own upload sends
};

}  // namespace skyquilt::model::transfers
