// What identifies a file's contents cheaply: its size, times and inode.
#include "core/hrofft/file_stamp.hpp"

#include <chrono>
#include <system_error>

#include "core/app/os_file.hpp"

namespace skyquilt::hrofft {

#if defined(__unix__) || defined(__APPLE__)

FileStamp stamp_of(const struct stat& st) {
#if defined(__APPLE__)
    const auto& mtime = st.st_mtimespec;
    const auto& ctime = st.st_ctimespec;
#else
    const auto& mtime = st.st_mtim;
    const auto& ctime = st.st_ctim;
#endif
    const auto ns = [](const auto& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return {static_cast<std::int64_t>(st.st_size), ns(mtime), ns(ctime),
            static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stamp_of(st);
}

#else

// Windows: the volume serial number and file index from the file's handle, the change time
// (ChangeTime) that a copy tool cannot set back. The stamp keeps one identity number: the
// volume's is folded into the file index, enough to tell a new file from the one before.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    const auto facts = app::facts_of(path);
    if (!facts || facts->kind != app::FileKind::regular) return std::nullopt;
    return FileStamp{static_cast<std::int64_t>(facts->size), facts->mtime_ns, facts->ctime_ns,
                     facts->index ^ (facts->volume << 32 | facts->volume >> 32)};
}

#endif

}  // namespace skyquilt::hrofft
