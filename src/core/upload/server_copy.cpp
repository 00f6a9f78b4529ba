// The record of what the server holds: "[NAME]" lines, each followed by "SIZE HASH".
#include "core/upload/server_copy.hpp"

#include <cstdio>
#include <system_error>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/file_lock.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::upload {

FileMark mark_of(std::string_view bytes) {
    // FNV-1a, 64 bits: enough to tell a changed month from the one sent, with the size.
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return {bytes.size(), hex};
}

ServerCopy read_server_copy(const std::filesystem::path& working_folder) {
    const auto file = working_folder / kServerCopyFile;
    std::error_code ec;
    // A file that does not exist, or whose existence cannot be checked, gives an empty record.
    if (!std::filesystem::exists(file, ec)) return {};
    ServerCopy copy;
    const auto lines = text::read_lines(file);
    // Lines are taken in fixed pairs from the first, with a key on each even line. A last line
    // without its value is ignored. A key line shorter than "[X]" or without brackets skips its
    // pair, and so does a value without a blank. A repeated name keeps its last mark.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string key = text::trim(lines[i]);
        if (key.size() < 3 || key.front() != '[' || key.back() != ']') continue;
        const std::string value = text::trim(lines[i + 1]);
        const auto blank = value.find(' ');
        if (blank == std::string::npos) continue;
        FileMark mark;
        mark.size = static_cast<std::uintmax_t>(text::lenient_int(value.substr(0, blank)));
        mark.hash = text::trim(value.substr(blank + 1));
        copy[key.substr(1, key.size() - 2)] = mark;
    }
    return copy;
}

void record_sent(const std::filesystem::path& working_folder,
                 const std::vector<FileSnapshot>& sent) {
    const text::FolderLock lock(working_folder);
    // Reading, merging and writing all happen under the one lock, so files not in this upload keep
    // the marks the record already held; the map writes them back in name order.
    ServerCopy copy = read_server_copy(working_folder);
    for (const FileSnapshot& f : sent) copy[f.name] = mark_of(f.bytes);
    std::vector<std::string> lines;
    for (const auto& [name, mark] : copy) {
        lines.push_back("[" + name + "]");
        lines.push_back(std::to_string(mark.size) + " " + mark.hash);
    }
    text::write_file_atomic(working_folder / kServerCopyFile, text::join_crlf(lines));
}

bool server_holds(const ServerCopy& copy, const std::string& name, std::string_view bytes) {
    const auto at = copy.find(name);
    return at != copy.end() && at->second == mark_of(bytes);
}

}  // namespace skyquilt::upload
