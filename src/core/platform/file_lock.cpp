// Folder locks: a whole-file lock across processes (flock; LockFileEx), a table of held
// locks within this one (two opens of one file in one process would block each other, and a
// thread must be able to take a lock it already holds).
#include "core/platform/file_lock.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/platform/os_file.hpp"

namespace skyquilt::text {

namespace {

struct Held {
    app::OsFile file;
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
    return std::runtime_error("Cannot lock the folder " + app::path_text(folder) + ": " + reason);
}

std::runtime_error busy_error(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    return std::runtime_error(
        "Another Skyquilt program is updating the files in " + app::path_text(folder) +
        "; gave up waiting for it after " +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
        " s (its lock: " + app::path_text(folder / kLockFileName) + ")");
}

// The lock with a bounded wait: polls, since flock itself cannot time out.
app::LockResult lock_until(const app::OsFile& file,
                           std::chrono::steady_clock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const app::LockResult result = app::try_lock(file, true);
        if (result != app::LockResult::busy) return result;
        if (std::chrono::steady_clock::now() >= deadline) return result;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::filesystem::path file = folder / kLockFileName;
    app::OsFile handle = app::open_file(file, app::Access::read_write_create, true);
    if (!handle.is_open()) throw lock_error(folder, app::last_os_error());
    const auto facts = app::facts_of(handle);
    if (!facts) throw lock_error(folder, app::last_os_error());
    if (facts->kind != app::FileKind::regular)
        throw lock_error(folder, app::path_text(file) + " is not a regular file");
    key_ = {facts->volume, facts->index};
    const std::pair id(key_.device, key_.inode);

    Table& t = table();
    std::unique_lock guard(t.mutex);
    const auto self = std::this_thread::get_id();
    for (;;) {
        const auto it = t.held.find(id);
        if (it == t.held.end()) break;
        if (it->second.owner == self) {
            ++it->second.depth;
            return;
        }
        if (t.released.wait_until(guard, deadline) == std::cv_status::timeout && t.held.count(id))
            throw busy_error(folder, wait);
    }
    // Claimed in the table first, so that the process's other threads wait on the table
    // rather than on the file lock while this one waits for another process.
    Held& held = t.held[id];
    held.owner = self;
    held.depth = 1;
    guard.unlock();
    const app::LockResult result = lock_until(handle, deadline);
    const std::string why = result == app::LockResult::failed ? app::last_os_error() : "";
    guard.lock();
    if (result == app::LockResult::taken) {
        t.held[id].file = std::move(handle);
        return;
    }
    t.held.erase(id);
    t.released.notify_all();
    guard.unlock();
    if (result == app::LockResult::busy) throw busy_error(folder, wait);
    throw lock_error(folder, why);
}

FolderLock::~FolderLock() {
    Table& t = table();
    std::lock_guard guard(t.mutex);
    const auto it = t.held.find({key_.device, key_.inode});
    if (it == t.held.end() || --it->second.depth > 0) return;
    // Closing the file releases the lock.
    t.held.erase(it);
    t.released.notify_all();
}

}  // namespace skyquilt::text
