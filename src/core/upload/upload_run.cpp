// One upload: log in, go to the remote folder, store each file, check it, close.
#include "core/upload/upload_run.hpp"

#include <exception>

#include "core/upload/ftp_session.hpp"

namespace skyquilt::upload {

namespace {

void store_files(FtpSession& session, const UploadJob& job, const ProgressFn& progress,
                 UploadResult& result) {
    const int count = static_cast<int>(job.files.size());
    for (int i = 0; i < count; ++i) {
        const FileSnapshot& file = job.files[static_cast<std::size_t>(i)];
        session.ftp_put(file.bytes, file.name);
        // A name is added only after its store returns, so after a failure result.files holds
        // exactly the files already stored.
        result.files.push_back(file.name);
        // The remaining 75 are shared out in integer steps: with 3 files the calls give 50, 75 and
        // 100; with no files the loop never runs, so nothing divides by zero.
        if (progress) progress(25 + 75 * (i + 1) / count);
    }
}

void test_listing(FtpSession& session, UploadResult& result) {
    const auto names = session.ftp_list();
    // Example: one name in "/" gives "1 entry in /".
    result.detail = std::to_string(names.size()) + (names.size() == 1 ? " entry" : " entries") +
                    " in " + session.ftp_current_dir();
}

}  // namespace

UploadResult run_upload(const UploadJob& job, const std::atomic<bool>* cancel,
                        const ProgressFn& progress) {
    UploadResult result;
    result.kind = job.kind;
    try {
        // The session lives inside the try, so it is closed before the catch builds the result;
        // any std::exception becomes the reason, with done false.
        FtpSession session(job.settings, cancel);
        session.ftp_open();
        if (progress) progress(25);
        if (!job.settings.remote_folder.empty()) session.ftp_change_dir(job.settings.remote_folder);
        if (job.kind == JobKind::Test)
            test_listing(session, result);
        else
            store_files(session, job, progress, result);
        result.done = true;
    } catch (const std::exception& e) {
        result.done = false;
        result.reason = e.what();
    }
    return result;
}

}  // namespace skyquilt::upload
