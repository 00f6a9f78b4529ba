// Whole-or-nothing file writes: a temporary file in the same folder, then a rename.
#pragma once

#include <filesystem>
#include <string_view>

namespace skyquilt::text {

// Writes bytes to path so that readers see either the previous file or the new one, never
// a part. Throws std::runtime_error naming the path and the reason when it fails; the
// previous file is then left whole and no temporary file is left behind.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace skyquilt::text
