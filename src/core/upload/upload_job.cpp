// Reading the files of an upload into memory.
#include "core/upload/upload_job.hpp"

#include "core/text/line_file.hpp"

namespace skyquilt::upload {

FileSnapshot snapshot_file(const std::filesystem::path& file) {
    return {file.filename().string(), text::read_file(file)};
}

}  // namespace skyquilt::upload
