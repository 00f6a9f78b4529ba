// The model's door to the network's upload server. An implementation runs the job away from
// the model's thread (the window must never wait on the network) and hands every report back
// on the model's thread, by calling Transfers' progress and finished.
#pragma once

#include <functional>
#include <string>

#include "core/upload/upload_job.hpp"

namespace skyquilt::model::transfers {

class Uploader {
  public:
    virtual ~Uploader() = default;
    // Starts the job and returns at once. The model starts one job at a time: it waits for
    // upload_finished before it starts another.
    virtual void start(upload::UploadJob job) = 0;
    // Asks the running job to stop; its upload_finished still comes (with "Upload cancelled").
    virtual void cancel() = 0;
};

// What the program tells the outside world about uploads is an event named "upload" with the
// details "done FILE FILE", "aborted REASON" or "skipped [WHY]".

}  // namespace skyquilt::model::transfers
