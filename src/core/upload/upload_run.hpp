// One upload or connection test from start to end, on the calling thread.
#pragma once

#include <atomic>
#include <functional>

#include "core/upload/upload_job.hpp"

namespace skyquilt::upload {

// Called after each step with the share done so far: 25 logged in, then up to 100 as the
// files are stored.
using ProgressFn = std::function<void(int percent)>;

// Never throws: every end, good or bad, is a result. `cancel` may be set by another thread.
UploadResult run_upload(const UploadJob& job, const std::atomic<bool>* cancel = nullptr,
                        const ProgressFn& progress = {});

}  // namespace skyquilt::upload
