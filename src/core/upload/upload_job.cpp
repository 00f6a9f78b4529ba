// Reading the files of an upload into memory.
#include "core/upload/upload_job.hpp"

#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"

namespace skyquilt::upload {

FileSnapshot snapshot_file(const std::filesystem::path& file) {
    return {app::path_text(file.filename()), text::read_file(file)};
}

}  // namespace skyquilt::upload
