// What the network's server was last given of each month, kept in the station folder
// (SERVER.INI): each file's size and a hash of its bytes, written only after an upload done
// (every file stored and its size checked on the server). A month whose files differ from
// these marks goes to the server again at the next upload slot, so that a server down at the
// month's last upload, or a power cut before the ended month went up, leaves no month behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/station/station_folder.hpp"
#include "core/upload/upload_job.hpp"

namespace skyquilt::upload {

inline constexpr const char* kServerCopyFile = app::station_file::kServerCopy;

struct FileMark {
    std::uintmax_t size = 0;
    std::string hash;  // 16 hexadecimal digits
    bool operator==(const FileMark&) const = default;
};

FileMark mark_of(std::string_view bytes);

// The marks by file name, as the server holds them.
using ServerCopy = std::map<std::string, FileMark>;

// The station's record; empty when none was written yet. Throws std::runtime_error naming
// the file when it exists but cannot be read.
ServerCopy read_server_copy(const std::filesystem::path& working_folder);

// The files of an upload done, marked as the server now holds them; the other marks stay.
// Read and written under the working folder's update lock, whole or not at all; throws
// std::runtime_error naming the file when it cannot be written.
void record_sent(const std::filesystem::path& working_folder,
                 const std::vector<FileSnapshot>& sent);

// Whether the server holds `bytes` under `name`, as far as the record knows.
bool server_holds(const ServerCopy& copy, const std::string& name, std::string_view bytes);

}  // namespace skyquilt::upload
