// The live lock: a whole-file lock (flock; LockFileEx) on the working folder's live lock file.
#include "core/station/live_lock.hpp"

#include "core/platform/os_file.hpp"
#include "core/text/key_values.hpp"
#include "core/text/lenient_int.hpp"

namespace skyquilt::app {

namespace {

std::runtime_error lock_file_error(const std::filesystem::path& file, const std::string& why) {
    return std::runtime_error("Cannot use the live lock " + app::path_text(file) + ": " + why);
}

// Throws unless `file` is a regular file.
void check_regular(const OsFile& file, const std::filesystem::path& name) {
    const auto facts = facts_of(file);
    if (facts && facts->kind == FileKind::regular) return;
    throw std::runtime_error("Cannot use the live lock " + app::path_text(name) +
                             (facts && facts->kind == FileKind::named_pipe
                                  ? ": it is a named pipe, not a regular file"
                                  : ": not a regular file"));
}

// The holder written in the lock file; a short or damaged text reads as unknown.
LiveHolder read_holder(const OsFile& file) {
    std::string bytes;
    char buffer[512];
    for (;;) {
        const long long n = read_at(file, buffer, sizeof buffer, bytes.size());
        if (n <= 0 || bytes.size() > 4096) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    const text::KeyValues pairs = text::parse_key_values(bytes);
    LiveHolder holder;
    if (const auto pid = text::value_of(pairs, "pid")) holder.pid = text::lenient_int(*pid);
    if (const auto program = text::value_of(pairs, "program")) holder.program = *program;
    return holder;
}

}  // namespace

std::string live_refusal_message(const LiveHolder& holder) {
    std::string who = holder.program.empty() ? "another program" : holder.program;
    if (holder.pid > 0) who += ", process " + std::to_string(holder.pid);
    return "Live mode already runs in this working folder: " + who;
}

std::optional<LiveHolder> live_lock_holder(const std::filesystem::path& folder) {
    const std::filesystem::path name = folder / kLiveLockFile;
    // Without waiting: a named pipe put in its place would otherwise wait for a writer.
    const OsFile file = open_file(name, Access::read, true);
    if (!file.is_open()) return std::nullopt;
    check_regular(file, name);
    // A shared lock is granted exactly when nobody holds the exclusive one; closing the
    // file lets go of it.
    if (try_lock(file, false) == LockResult::busy) return read_holder(file);
    return std::nullopt;
}

LiveLock::LiveLock(const std::filesystem::path& folder, const std::string& program) {
    const std::filesystem::path name = folder / kLiveLockFile;
    file_ = open_file(name, Access::read_write_create, true);
    if (!file_.is_open()) throw lock_file_error(name, last_os_error());
    check_regular(file_, name);
    const LockResult result = try_lock(file_, true);
    if (result != LockResult::taken) {
        const std::string why = last_os_error();
        const LiveHolder holder = read_holder(file_);
        file_.close();
        if (result == LockResult::busy) throw LiveModeRunning(holder);
        throw lock_file_error(name, why);
    }
    // Rewritten in place: the lock belongs to this file, so it cannot be replaced by a rename.
    const std::string who =
        text::format_key_values({{"pid", std::to_string(current_pid())}, {"program", program}});
    if (!rewrite(file_, who)) {
        const std::string why = last_os_error();
        file_.close();
        throw lock_file_error(name, why);
    }
}

// The holder's name stays in the file: a reader tells a live holder by the lock alone.
LiveLock::~LiveLock() = default;

}  // namespace skyquilt::app
