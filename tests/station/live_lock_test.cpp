// The live lock across processes: refused while another process holds it, named in the
// refusal, taken over once that process is killed; and the live status file read back.
#include "core/station/live_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/station/live_status.hpp"
#include "core/station/program_options.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

// A child process that takes the folder's live lock as "station-a", says so through a pipe and
// waits to be killed.
class LockingChild {
  public:
    // Forks. The child writes 'y' through the pipe once it holds the lock, or 'n' if LiveLock
    // threw. The parent's blocking read makes locked() settled before the constructor returns. If
    // the child dies without writing, read returns nothing and ok stays 'n'.
    explicit LockingChild(const std::filesystem::path& folder) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            char ok = 'n';
            try {
                // The lock lives on the child's stack while it pauses forever. Its destructor
                // never runs, so only SIGKILL and the system's cleanup release it.
                const LiveLock lock(folder, "station-a");
                ok = 'y';
                [[maybe_unused]] auto n = ::write(fds[1], &ok, 1);
                for (;;) ::pause();
            } catch (...) {
                // The refusal path still writes its byte so the parent's read does not block.
                [[maybe_unused]] auto n = ::write(fds[1], &ok, 1);
            }
            ::_exit(1);
        }
        ::close(fds[1]);
        char ok = 'n';
        // The parent waits here until the child has either taken or failed to take the lock.
        [[maybe_unused]] auto n = ::read(fds[0], &ok, 1);
        ::close(fds[0]);
        locked_ = ok == 'y';
    }
    // Killing in the destructor keeps a child from outliving a failed assertion.
    ~LockingChild() { kill(); }
    // SIGKILL then waitpid reaps the child. Setting pid_ to -1 makes a later call, such as the
    // destructor's after an explicit kill(), do nothing.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }
    bool locked() const { return locked_; }

  private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

// While the child lives, the holder is read back from the folder, and a second LiveLock throws
// LiveModeRunning carrying that holder. Its message names the program and process. After the kill,
// no holder is reported even though the file still names the dead process.
TEST(LiveLock, another_process_is_refused_and_named_until_it_is_killed) {
    TempDir dir;
    EXPECT_FALSE(live_lock_holder(dir.path()).has_value());
    LockingChild child(dir.path());
    ASSERT_TRUE(child.locked());
    const LiveHolder first{child.pid(), "station-a"};
    EXPECT_EQ(live_lock_holder(dir.path()), std::optional(first));
    try {
        const LiveLock second(dir.path(), "station-b");
        ADD_FAILURE() << "a second live lock was granted";
    } catch (const LiveModeRunning& e) {
        EXPECT_EQ(e.holder(), first);
        EXPECT_STREQ(e.what(), ("Live mode already runs in this working folder: station-a, "
                                "process " +
                                std::to_string(child.pid()))
                                   .c_str());
    }

    // Killed: the system let go of its lock; the file still names it, the next one takes over.
    child.kill();
    EXPECT_FALSE(live_lock_holder(dir.path()).has_value());
    const LiveLock taken(dir.path(), "station-b");
    EXPECT_EQ(live_lock_holder(dir.path()), std::optional(LiveHolder{::getpid(), "station-b"}));
    // A longer name before must not leave its tail behind.
    EXPECT_EQ(read_bytes(dir / kLiveLockFile),
              "pid = " + std::to_string(::getpid()) + "\r\nprogram = station-b\r\n");
}

// A directory in the lock file's place must surface as a runtime_error whose text names the file.
// LiveModeRunning is caught first so that it is flagged as wrong even if it derives from
// std::runtime_error.
TEST(LiveLock, a_folder_where_the_lock_cannot_be_made_is_a_clear_error) {
    TempDir dir;
    std::filesystem::create_directory(dir / kLiveLockFile);
    try {
        const LiveLock lock(dir.path(), "station");
        ADD_FAILURE() << "no error";
    } catch (const LiveModeRunning&) {
        ADD_FAILURE() << "reported as a running live mode";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(kLiveLockFile), std::string::npos) << e.what();
    }
}

// The line ends inside "refresh result" come back as two blanks, so the value stays on one line.
// The "=" inside the path survives.
TEST(LiveStatus, written_status_reads_back_and_a_missing_or_damaged_one_is_unknown) {
    TempDir dir;
    const auto file = dir / kLiveStatusFile;
    EXPECT_FALSE(read_live_status(file).has_value());
    const text::KeyValues status = {{"source", "MSD"},
                                    {"refresh result", "failed: line one\r\nline two"},
                                    {"path", "C:\\Meteor = data\\a.hor"}};
    write_live_status(file, status);
    const auto back = read_live_status(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(text::value_of(*back, "source"), "MSD");
    EXPECT_EQ(text::value_of(*back, "refresh result"), "failed: line one  line two");
    EXPECT_EQ(text::value_of(*back, "path"), "C:\\Meteor = data\\a.hor");

    // A PNG header with NUL bytes, an empty file and 70000 "=" each read as no status at all.
    for (const std::string& damaged :
         {std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::string(""), std::string(70000, '=')}) {
        write_bytes(file, damaged);
        EXPECT_FALSE(read_live_status(file).has_value()) << damaged.size();
    }
}

// The live file's capitals and blanks must survive a save and load unchanged.
TEST(ProgramOptions, the_live_file_keeps_its_letter_case_and_blanks) {
    TempDir dir;
    ProgramOptions options;
    options.clock_ut = true;
    options.live_file = "/home/Obs/Meteor Data/RS2607141500.png";
    save_program_options(dir / kProgramOptionsFile, options);
    EXPECT_EQ(load_program_options(dir / kProgramOptionsFile), options);
}

}  // namespace
}  // namespace skyquilt::app
