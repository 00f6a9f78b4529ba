// The lock two of this program's processes (the window, a command-line run, a service) take
// before they read, change and write back the shared files of one folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace skyquilt::text {

// The lock file each locked folder holds; it stays there (removing it would let two
// processes lock two different files of the same name).
inline constexpr std::string_view kLockFileName = ".skyquilt.lock";
inline constexpr std::chrono::milliseconds kDefaultLockWait = std::chrono::seconds(30);

// An exclusive advisory lock (flock) on the folder's lock file, held for the object's life.
// Hold it from reading a shared file to renaming its new version into place.
//
// Taking a lock the same thread already holds is allowed and costs nothing (routines that
// lock call one another). Another thread of the process, or another process, waits until
// the holder lets go; after `wait` it gives up with std::runtime_error naming the folder.
// Folders are told apart by their lock file's identity, so any spelling of a folder (a
// relative path, a symbolic link) takes the same lock. When several folders are locked
// together, lock the data folder before the vesk folder.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder,
                        std::chrono::milliseconds wait = kDefaultLockWait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    struct Key {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        auto operator<=>(const Key&) const = default;
    };
    Key key_;
};

}  // namespace skyquilt::text
