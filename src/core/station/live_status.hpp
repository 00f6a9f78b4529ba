// The live status file: what the live process last did (refresh, picture, upload), written
// in the working folder at each of those events for `skyquilt-cli status` and for people.
#pragma once

#include <filesystem>
#include <optional>

#include "core/station/station_folder.hpp"
#include "core/text/key_values.hpp"

namespace skyquilt::app {

inline constexpr const char* kLiveStatusFile = station_file::kLiveStatus;

// The keys the live process writes, in this order.
namespace status_key {
inline constexpr const char* kSource = "source";
inline constexpr const char* kPath = "path";
inline constexpr const char* kProgram = "program";
inline constexpr const char* kPid = "pid";
inline constexpr const char* kStarted = "started";
inline constexpr const char* kStopped = "stopped";
inline constexpr const char* kRefreshTime = "last refresh";
inline constexpr const char* kRefreshResult = "refresh result";
inline constexpr const char* kPictureTime = "last picture time";
inline constexpr const char* kPicture = "last picture";
inline constexpr const char* kUploadTime = "last upload";
inline constexpr const char* kUploadResult = "upload result";
inline constexpr const char* kSourceWarning = "source warning";
// A live tick completed: renewed every ten minutes, so that a run that hangs is told from one
// that only waits for its source.
inline constexpr const char* kTickTime = "last tick";
}  // namespace status_key

// Written whole or not at all; throws std::runtime_error naming the file on failure.
void write_live_status(const std::filesystem::path& file, const text::KeyValues& status);

// The status as written; nothing when the file is missing, unreadable or holds no pair.
std::optional<text::KeyValues> read_live_status(const std::filesystem::path& file);

}  // namespace skyquilt::app
