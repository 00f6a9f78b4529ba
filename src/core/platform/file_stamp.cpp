// What identifies a file's contents cheaply: its size, times and identity.
#include "core/platform/file_stamp.hpp"

namespace skyquilt::app {

FileStamp stamp_of(const FileFacts& facts) {
#ifdef _WIN32
    // One identity number: the volume's serial folded into the file index, enough to tell a
    // new file from the one before.
    const std::uint64_t identity = facts.index ^ (facts.volume << 32 | facts.volume >> 32);
#else
    const std::uint64_t identity = facts.index;
#endif
    return {static_cast<std::int64_t>(facts.size), facts.mtime_ns, facts.ctime_ns, identity};
}

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    const auto facts = facts_of(path);
    if (!facts || facts->kind != FileKind::regular) return std::nullopt;
    return stamp_of(*facts);
}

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

#endif

}  // namespace skyquilt::app
