// The operating system's files on Windows: handles opened with the wide-character calls,
// LockFileEx, GetFileInformationByHandleEx and MoveFileExW.
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <random>

#include "core/platform/os_file.hpp"

namespace skyquilt::app {

namespace {

HANDLE handle_of(const OsFile& file) { return reinterpret_cast<HANDLE>(file.native()); }

OsFile wrap(HANDLE h) {
    return h == INVALID_HANDLE_VALUE ? OsFile{} : OsFile{reinterpret_cast<std::intptr_t>(h)};
}

// 100 ns ticks since 1601 as nanoseconds since 1970.
std::int64_t unix_ns(LARGE_INTEGER t) { return (t.QuadPart - 116'444'736'000'000'000LL) * 100; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool OsFile::close() {
    if (native_ == kNone) return true;
    const bool ok = CloseHandle(reinterpret_cast<HANDLE>(native_)) != 0;
    native_ = kNone;
    return ok;
}

namespace {

// Narrow names become paths through the C library's code page: Windows-1252, as the files'
// text, whatever the machine's own code page, from before main() in every program.
const bool kCodePageSet = [] { return setlocale(LC_CTYPE, ".1252") != nullptr; }();

}  // namespace

std::string path_text(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(1252, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(1252, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::string last_os_error() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text),
        0, nullptr);
    std::string out = n ? std::string(text, n) : "Windows error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

bool last_os_error_was_missing() {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
}

bool last_os_error_was_existing() {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS;
}

std::optional<FileFacts> facts_of(const OsFile& file) {
    const HANDLE h = handle_of(file);
    FILE_BASIC_INFO basic{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandle(h, &info))
        return std::nullopt;
    FileFacts f;
    const DWORD type = GetFileType(h);
    if (type == FILE_TYPE_PIPE)
        f.kind = FileKind::named_pipe;
    else if (type == FILE_TYPE_CHAR)
        f.kind = FileKind::device;
    else if (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        f.kind = FileKind::link;
    else if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        f.kind = FileKind::folder;
    else if (type == FILE_TYPE_DISK)
        f.kind = FileKind::regular;
    f.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    f.mtime_ns = unix_ns(basic.LastWriteTime);
    f.ctime_ns = unix_ns(basic.ChangeTime);
    f.volume = info.dwVolumeSerialNumber;
    f.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return f;
}

std::optional<FileFacts> facts_of(const std::filesystem::path& path) {
    // Opened for its attributes only: a file another program holds open is examined too.
    const OsFile file = wrap(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.is_open()) return std::nullopt;
    return facts_of(file);
}

OsFile open_file(const std::filesystem::path& path, Access access, bool no_follow) {
    const DWORD rights = access == Access::read ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
    const DWORD disposition = access == Access::read ? OPEN_EXISTING : OPEN_ALWAYS;
    // A folder opens too (backup semantics), so that it is told apart from a missing file.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
    if (no_follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    return wrap(
        CreateFileW(path.c_str(), rights, kShareAll, &not_inherited, disposition, flags, nullptr));
}

OsFile open_to_append(const std::filesystem::path& path) {
    // The link itself is opened, never its target; a link found there is deleted and a new
    // file made in its place.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    OsFile file = wrap(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAll,
                                   &not_inherited, OPEN_ALWAYS, flags, nullptr));
    const auto facts = file.is_open() ? facts_of(file) : std::nullopt;
    if (!facts || facts->kind != FileKind::link) return file;
    file.close();
    if (!DeleteFileW(path.c_str())) return OsFile{};
    return wrap(CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAll,
                            &not_inherited, CREATE_NEW, flags, nullptr));
}

OsFile create_private_file(const std::filesystem::path& path) {
    // Files take the rights of their folder; the working folder is the user's own.
    return wrap(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

long long read_some(const OsFile& file, void* out, std::size_t count) {
    DWORD n = 0;
    if (!ReadFile(handle_of(file), out, static_cast<DWORD>(std::min<std::size_t>(count, 1 << 30)),
                  &n, nullptr))
        return -1;
    return n;
}

long long read_at(const OsFile& file, void* out, std::size_t count, std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!ReadFile(handle_of(file), out, static_cast<DWORD>(std::min<std::size_t>(count, 1 << 30)),
                  &n, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return n;
}

bool write_all(const OsFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!WriteFile(handle_of(file), bytes.data(), chunk, &n, nullptr) || n == 0) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

bool rewrite(const OsFile& file, std::string_view bytes) {
    // The whole file is locked by its holder, so the writes go through the same handle.
    LARGE_INTEGER start{};
    return SetFilePointerEx(handle_of(file), start, nullptr, FILE_BEGIN) &&
           SetEndOfFile(handle_of(file)) && write_all(file, bytes);
}

bool flush_to_disk(const OsFile& file) { return FlushFileBuffers(handle_of(file)) != 0; }

LockResult try_lock(const OsFile& file, bool exclusive) {
    // Windows' locks forbid reading what they cover, so the lock covers one byte far past
    // the end: the holder's name in the live lock stays readable to others.
    OVERLAPPED beyond{};
    beyond.OffsetHigh = 0x40000000;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(handle_of(file), flags, 0, 1, 0, &beyond)) return LockResult::taken;
    return GetLastError() == ERROR_LOCK_VIOLATION ? LockResult::busy : LockResult::failed;
}

OsFile create_temporary_beside(const std::filesystem::path& target,
                               std::filesystem::path& temporary) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> counter{0};
    std::mt19937 random(GetCurrentProcessId() * 7919u + GetTickCount() + counter++);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = target.native() + L".tmp-";
        for (int i = 0; i < 6; ++i) name += static_cast<wchar_t>(kLetters[random() % 62]);
        OsFile file = wrap(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.is_open()) {
            temporary = std::filesystem::path(name);
            return file;
        }
        if (!last_os_error_was_existing()) break;
    }
    return OsFile{};
}

bool keep_rights(const OsFile&, const std::filesystem::path&, bool) {
    // The read-only attribute is carried over by replace_file.
    return true;
}

bool replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    // A read-only file cannot be replaced: its attribute is cleared for the move and put on
    // the new file, so the file stays read-only as the user made it.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool read_only =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    if (read_only) SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    const bool moved = MoveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = GetLastError();
    if (read_only) SetFileAttributesW(target.c_str(), attributes);
    SetLastError(error);
    return moved;
}

std::optional<Exposure> exposed_to_others(const std::filesystem::path&) { return std::nullopt; }

std::intptr_t open_socket(int family, int type, int protocol) {
    const SOCKET s = WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    return s == INVALID_SOCKET ? -1 : static_cast<std::intptr_t>(s);
}

int close_socket(std::intptr_t socket) { return closesocket(static_cast<SOCKET>(socket)); }

void cut_socket(std::intptr_t socket) { shutdown(static_cast<SOCKET>(socket), SD_BOTH); }

bool input_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool set_input_echo(bool on) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(in, &mode)) return false;
    mode = on ? (mode | ENABLE_ECHO_INPUT) : (mode & ~DWORD{ENABLE_ECHO_INPUT});
    return SetConsoleMode(in, mode) != 0;
}

bool is_loopback_address(const std::string& host) {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return false;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

long long current_pid() { return GetCurrentProcessId(); }

}  // namespace skyquilt::app
