// Folder locks: flock(2) across processes, a table of held locks within this one (two flock
// opens of one file in one process would block each other, and a thread must be able to
// take a lock it already holds).
#include "core/text/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace skyquilt::text {

namespace {

struct Held {
    int fd = -1;
    std::thread::id owner;
    int depth = 0;
};

struct Table {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::pair<unsigned long long, unsigned long long>, Held> held;
};

Table& table() {
    static Table t;
    return t;
}

std::runtime_error lock_error(const std::filesystem::path& folder, const std::string& reason) {
    return std::runtime_error("Cannot lock the folder " + folder.string() + ": " + reason);
}

std::runtime_error busy_error(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    return std::runtime_error(
        "Another Skyquilt program is updating the files in " + folder.string() +
        "; gave up waiting for it after " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
        " s (its lock: " + (folder / kLockFileName).string() + ")");
}

// flock with a bounded wait: polls, since flock itself cannot time out.
bool flock_until(int fd, std::chrono::steady_clock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::filesystem::path file = folder / kLockFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) throw lock_error(folder, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw lock_error(folder, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw lock_error(folder, file.string() + " is not a regular file");
    }
    key_ = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    const std::pair id(key_.device, key_.inode);

    Table& t = table();
    std::unique_lock guard(t.mutex);
    const auto self = std::this_thread::get_id();
    for (;;) {
        const auto it = t.held.find(id);
        if (it == t.held.end()) break;
        if (it->second.owner == self) {
            ++it->second.depth;
            ::close(fd);
            return;
        }
        if (t.released.wait_until(guard, deadline) == std::cv_status::timeout && t.held.count(id)) {
            ::close(fd);
            throw busy_error(folder, wait);
        }
    }
    // Claimed in the table first, so that the process's other threads wait on the table
    // rather than on flock while this one waits for another process.
    t.held[id] = Held{fd, self, 1};
    guard.unlock();
    if (flock_until(fd, deadline)) return;
    const int err = errno;
    guard.lock();
    t.held.erase(id);
    t.released.notify_all();
    guard.unlock();
    ::close(fd);
    if (err == EWOULDBLOCK || err == EINTR) throw busy_error(folder, wait);
    throw lock_error(folder, std::strerror(err));
}

FolderLock::~FolderLock() {
    Table& t = table();
    std::lock_guard guard(t.mutex);
    const auto it = t.held.find({key_.device, key_.inode});
    if (it == t.held.end() || --it->second.depth > 0) return;
    // Closing the last descriptor of the open file releases the flock.
    ::close(it->second.fd);
    t.held.erase(it);
    t.released.notify_all();
}

}  // namespace skyquilt::text
