// The uploads as a subsystem of their own: the Internet page's Start and Stop, the upload
// slots of live mode and the ended month's upload reach the Uploader through it, and its
// results go out as "upload" events.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "core/sources/year_month.hpp"
#include "core/upload/upload_job.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model {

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
    // again now, and both files go up at the next upload slot.
    void ended_month_changed(sources::YearMonth month);

  private:
    // The ended month's chart PNG and JPEG drawn from its count file; that file's path.
    std::filesystem::path write_ended_month_charts(sources::YearMonth month);
    void start_ended_month_upload();
    void upload_ended(const upload::UploadResult& result);
    void set_transfer_controls_enabled(bool enabled);
    // An upload of a month's count file and JPEG (as `files` names them) with the server's
    // settings; nothing, and the upload counted as aborted, when they cannot be read.
    std::optional<upload::UploadJob> month_job(
        const std::function<std::pair<std::filesystem::path, std::filesystem::path>()>& files);

    bool running_ = false;
    upload::JobKind running_kind_ = upload::JobKind::Upload;
    bool running_unattended_ = false;         // started by an upload slot, not by a click
    std::optional<int> running_ended_month_;  // the upload running is that ended month's
};

}  // namespace skyquilt::model
