// What identifies a file's contents cheaply: its size, times and inode.
#include "core/hrofft/file_stamp.hpp"

#include <chrono>
#include <system_error>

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

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto since_epoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
    return FileStamp{static_cast<std::int64_t>(size),
                     std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count()};
}

#endif

}  // namespace skyquilt::hrofft
