// The live lock: one live cycle per working folder. A second program that starts live mode
// on the same folder is refused and told who runs it; viewing and importing are not locked.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/platform/os_file.hpp"
#include "core/station/station_folder.hpp"

namespace skyquilt::app {

// Its own file, apart from the lock that guards file updates: one process holding both
// flocks on one file would block itself.
inline constexpr const char* kLiveLockFile = station_file::kLiveLock;

// Who holds a live lock, as written in the lock file. A holder caught between taking the lock
// and writing its name reads as pid 0 and an empty program.
struct LiveHolder {
    long pid = 0;
    std::string program;
    bool operator==(const LiveHolder&) const = default;
};

// "Live mode already runs in this working folder: skyquilt-cli, process 1234".
std::string live_refusal_message(const LiveHolder& holder);

// Refused: another process holds the folder's live lock.
class LiveModeRunning : public std::runtime_error {
  public:
    explicit LiveModeRunning(LiveHolder holder)
        : std::runtime_error(live_refusal_message(holder)), holder_(std::move(holder)) {}
    const LiveHolder& holder() const { return holder_; }

  private:
    LiveHolder holder_;
};

// Who holds the live lock of `folder` now; nothing when no process does (no lock file, or one
// left by a process that ended: the system lets go of a dead process's lock). A process that
// holds the lock itself sees itself. Throws std::runtime_error naming the file when it is not a
// regular file (a named pipe, a device), which no live start may use.
std::optional<LiveHolder> live_lock_holder(const std::filesystem::path& folder);

// Held for the object's life: an exclusive flock on the folder's live lock file, with this
// process's id and `program` written in it.
class LiveLock {
  public:
    // Throws LiveModeRunning when another process holds it, std::runtime_error naming the file
    // when the lock file cannot be made. A lock left by a dead process is taken over.
    LiveLock(const std::filesystem::path& folder, const std::string& program);
    ~LiveLock();
    LiveLock(const LiveLock&) = delete;
    LiveLock& operator=(const LiveLock&) = delete;

  private:
    OsFile file_;
};

}  // namespace skyquilt::app
