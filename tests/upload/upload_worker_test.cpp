// The upload thread: one upload at a time, a cancel that ends a waiting upload, a result
// that always comes back.
#include "core/upload/upload_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "support/ftp_server.hpp"
#include "support/temp_dir.hpp"
#include "upload/upload_fixture.hpp"

namespace skyquilt::upload {
namespace {

using skyquilt::testing::FtpServer;
using skyquilt::testing::serving;
using skyquilt::testing::SilentServer;
using skyquilt::testing::TempDir;
using testing::local_settings;
using testing::two_file_job;

// The server answers after 0.05 s, so the first upload is still running when the second start() is
// refused. busy() is checked only after wait(), because the callback can fire before the thread
// has ended.
TEST(UploadWorker, runs_one_upload_at_a_time_and_hands_the_result_over) {
    TempDir dir;
    FtpServer server(serving(dir / "root").answering_after(0.05));
    UploadWorker worker;
    std::promise<UploadResult> first;
    ASSERT_TRUE(worker.start(two_file_job(local_settings(server.port())), {},
                             [&](UploadResult r) { first.set_value(std::move(r)); }));
    EXPECT_TRUE(worker.busy());
    EXPECT_FALSE(worker.start(two_file_job(local_settings(server.port())), {}, {}))
        << "a second upload must not start while one runs";
    const UploadResult result = first.get_future().get();
    EXPECT_TRUE(result.done) << result.reason;
    worker.wait();
    EXPECT_FALSE(worker.busy());
    EXPECT_TRUE(worker.start(two_file_job(local_settings(server.port())), {}, {}));
    worker.wait();
}

// The silent server accepts the connection but never sends a greeting. With timeouts of 30 s and
// 60 s, only cancel() can end the upload within the test's wait.
TEST(UploadWorker, cancel_ends_an_upload_waiting_on_a_silent_server) {
    SilentServer silent;
    UploadSettings s = local_settings(silent.port());
    s.connect_timeout_s = 30;
    s.transfer_timeout_s = 60;
    UploadWorker worker;
    std::promise<UploadResult> done;
    ASSERT_TRUE(
        worker.start(two_file_job(s), {}, [&](UploadResult r) { done.set_value(std::move(r)); }));
    // Let it connect and wait for the greeting that never comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // After 300 ms the upload must still be waiting, so the cancel that follows is what ends it.
    ASSERT_TRUE(worker.busy());
    worker.cancel();
    const UploadResult result = done.get_future().get();
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.reason, "Upload cancelled");
}

// Destroying the worker must cancel the upload and run the callback before the destructor returns.
// `reason` is read straight after the block with no other wait.
TEST(UploadWorker, closing_during_an_upload_cancels_it) {
    SilentServer silent;
    UploadSettings s = local_settings(silent.port());
    s.connect_timeout_s = 30;
    std::string reason;
    {
        UploadWorker worker;
        worker.start(two_file_job(s), {}, [&](UploadResult r) { reason = r.reason; });
    }
    EXPECT_EQ(reason, "Upload cancelled");
}

}  // namespace
}  // namespace skyquilt::upload
