// One upload as the worker receives it (the files already read into memory) and its outcome.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/upload/upload_settings.hpp"

namespace skyquilt::upload {

// A file's bytes as they were when the upload started, and its name on the server.
struct FileSnapshot {
    std::string name;
    std::string bytes;
};

enum class JobKind {
    Upload,  // store the files
    Test,    // log in and list the folder, store nothing
};

struct UploadJob {
    JobKind kind = JobKind::Upload;
    UploadSettings settings;
    std::vector<FileSnapshot> files;
};

struct UploadResult {
    JobKind kind = JobKind::Upload;
    bool done = false;               // the server accepted every file (or the test passed)
    std::string reason;              // why it did not, in plain words; empty when done
    std::vector<std::string> files;  // the names stored, in order
    std::string detail;              // a test's findings ("3 entries in /")
};

inline UploadResult aborted(JobKind kind, std::string reason) {
    UploadResult r;
    r.kind = kind;
    r.reason = std::move(reason);
    return r;
}

// Reads a file whole, now, under the name it will have on the server (its file name).
// Throws std::runtime_error naming the file and the reason when it is missing or unreadable.
FileSnapshot snapshot_file(const std::filesystem::path& file);

}  // namespace skyquilt::upload
