// Reading the files of an upload into memory.
#include "core/upload/upload_job.hpp"

#include "core/app/os_file.hpp"
#include "core/text/line_file.hpp"

namespace skyquilt::upload {

FileSnapshot snapshot_file(const std::filesystem::path& file) {
    return {app::path_text(file.filename()), text::read_file(file)};
}

}  // namespace skyquilt::upload
