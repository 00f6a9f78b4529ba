// Files written only when their bytes change.
#include "core/hrofft/written_files.hpp"

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"

namespace skyquilt::hrofft {

bool WrittenFiles::write(const std::filesystem::path& path, std::string_view bytes,
                         text::Flush flush) {
    Known& known = files_[path];
    const std::optional<app::FileStamp> stamp = app::file_stamp(path);
    if (stamp && stamp == known.stamp) {
        if (known.bytes == bytes) return false;
    } else if (stamp) {
        try {
            known.bytes = text::read_file(path);
            known.stamp = stamp;
            if (known.bytes == bytes) return false;
        } catch (const std::exception&) {
            // not readable: written again below, which reports what is wrong with it
        }
    }
    known.stamp.reset();
    text::write_file_atomic(path, bytes, flush);
    known.bytes = std::string(bytes);
    known.stamp = app::file_stamp(path);
    return true;
}

}  // namespace skyquilt::hrofft
