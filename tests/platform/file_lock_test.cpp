// Folder locks: a second holder waits for the first, across processes and threads; one
// thread may take the lock it holds again.
#include "core/platform/file_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.hpp"

namespace skyquilt::text {
namespace {

using namespace std::chrono_literals;

// A child process that takes the folder's lock, says so through a pipe, holds it for
// `hold` and marks the folder just before letting go.
pid_t hold_lock_in_child(const std::filesystem::path& folder, std::chrono::milliseconds hold) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        {
            FolderLock lock(folder);
            (void)!::write(ready[1], "x", 1);
            std::this_thread::sleep_for(hold);
            testing::write_bytes(folder / "child-done", "1");
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    return pid;
}

TEST(FolderLock, a_second_process_waits_until_the_first_lets_go) {
    testing::TempDir dir;
    const pid_t child = hold_lock_in_child(dir.path(), 300ms);
    ASSERT_GT(child, 0);
    {
        FolderLock lock(dir.path());
        EXPECT_TRUE(std::filesystem::exists(dir / "child-done"));
    }
    ::waitpid(child, nullptr, 0);
}

TEST(FolderLock, gives_up_after_its_wait_with_a_message_naming_the_folder) {
    testing::TempDir dir;
    const pid_t child = hold_lock_in_child(dir.path(), 1000ms);
    ASSERT_GT(child, 0);
    const auto start = std::chrono::steady_clock::now();
    try {
        FolderLock lock(dir.path(), 100ms);
        ADD_FAILURE() << "took a lock another process holds";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Another Skyquilt program"), std::string::npos);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_FALSE(std::filesystem::exists(dir / "child-done"));
    ::waitpid(child, nullptr, 0);
}

TEST(FolderLock, the_holding_thread_takes_it_again_under_any_spelling) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "data");
    std::filesystem::create_directory_symlink(dir / "data", dir / "link");
    FolderLock outer(dir / "data", 100ms);
    FolderLock inner(dir / "link", 100ms);
    FolderLock again(dir / "data" / ".." / "data", 100ms);
    SUCCEED();
}

TEST(FolderLock, another_thread_waits_and_the_lock_is_free_after_nesting_ends) {
    testing::TempDir dir;
    bool other_has_it = false;
    std::thread other;
    {
        FolderLock outer(dir.path());
        { FolderLock inner(dir.path()); }
        other = std::thread([&] {
            FolderLock lock(dir.path(), 5s);
            other_has_it = true;
        });
        std::this_thread::sleep_for(100ms);
        // Still held by the outer lock although the inner one has gone.
        EXPECT_FALSE(other_has_it);
    }
    other.join();
    EXPECT_TRUE(other_has_it);
    // And another process can take it now.
    const pid_t child = hold_lock_in_child(dir.path(), 1ms);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FolderLock, a_folder_that_cannot_hold_a_lock_file_is_a_clear_error) {
    testing::TempDir dir;
    try {
        FolderLock lock(dir / "missing");
        ADD_FAILURE() << "locked a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot lock the folder"), std::string::npos);
    }
}

}  // namespace
}  // namespace skyquilt::text
