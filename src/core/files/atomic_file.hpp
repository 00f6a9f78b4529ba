// Whole-or-nothing file writes: a temporary file in the same folder, then a rename.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace skyquilt::text {

// Whether the new content is forced to the disk before it replaces the old file.
enum class Flush {
    ToDisk,  // data files: survive a power cut whole
    Lazy,    // pictures redrawn at every refresh: readers still never see a part, but a
             // power cut may lose the latest version; saves a disk flush per redraw
};

// Writes bytes to path so that readers see either the previous file or the new one, never
// a part. Throws std::runtime_error naming the path and the reason when it fails; the
// previous file is then left whole and no temporary file is left behind.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       Flush flush = Flush::ToDisk);

// As write_file_atomic, for a file that holds a secret (a password): the new file is the
// owner's only (0600) from its creation on, whatever the umask and the previous file.
void write_private_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that writes killed part-way left in `folder` (the name of
// the file written, ".tmp-" and six letters or digits; the "UPLOAD.INI." and six letters of
// earlier versions), when older than `older_than`:
// younger ones may belong to a write still going on. Returns how many were removed; a
// folder that cannot be listed removes nothing and is no error.
std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     std::chrono::seconds older_than = std::chrono::minutes(1));

}  // namespace skyquilt::text
