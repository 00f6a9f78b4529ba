// The operating-system routines: its name, the running processes, the local clock. The only
// place with Windows or POSIX calls: a port to another system changes this file alone.
#include "core/platform/platform.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "core/platform/os_file.hpp"
#include "core/text/cp1252.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// tlhelp32.h needs the declarations of windows.h first.
#include <tlhelp32.h>
// CommandLineToArgvW
#include <shellapi.h>
// _getch
#include <conio.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#else
#include <sys/utsname.h>
#include <unistd.h>

#include <iostream>
#endif

namespace skyquilt::app {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string windows_name(unsigned major, unsigned minor) {
    struct Known {
        unsigned major, minor;
        const char* name;
    };
    static constexpr Known known[] = {
        {4, 0, "Windows 95"},   {4, 10, "Windows 98"}, {4, 90, "Windows ME"},
        {5, 0, "Windows 2000"}, {5, 1, "Windows XP"},  {6, 0, "Windows Vista"},
        {6, 1, "Windows 7"},
    };
    for (const auto& k : known) {
        if (k.major == major && k.minor == minor) return k.name;
    }
    return "Unknown (Windows " + std::to_string(major) + "." + std::to_string(minor) + ")";
}

#ifdef _WIN32

namespace {

// Windows-1252 (the ANSI code page) bytes of a wide string, as the program's texts are.
std::string narrow(const wchar_t* wide) {
    const int n = WideCharToMultiByte(1252, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(1252, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

std::string full_image_path(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = static_cast<DWORD>(std::size(buffer));
    std::string path;
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) path = narrow(buffer);
    CloseHandle(process);
    return path;
}

}  // namespace

std::string os_name() {
    // GetVersionEx reports an old version to programs without a manifest; RtlGetVersion
    // reports the real one.
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        if (auto fn = reinterpret_cast<RtlGetVersionFn>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))) {
            if (fn(&info) == 0) return windows_name(info.dwMajorVersion, info.dwMinorVersion);
        }
    }
    return windows_name(0, 0);
}

std::vector<ProcessEntry> running_processes() {
    std::vector<ProcessEntry> list;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return list;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
        list.push_back({narrow(entry.szExeFile), full_image_path(entry.th32ProcessID)});
    CloseHandle(snapshot);
    return list;
}

std::string program_name() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    if (n == 0) return "skyquilt";
    const std::string path = narrow(buffer);
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

UINT console_code_page_before = 0;

void restore_console_code_page() { SetConsoleOutputCP(console_code_page_before); }

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
    // The console shows the program's text, Windows-1252, as such (é, not the OEM code page's
    // Ú); the console's own code page comes back when the program ends.
    console_code_page_before = GetConsoleOutputCP();
    if (console_code_page_before != 1252 && SetConsoleOutputCP(1252))
        std::atexit(restore_console_code_page);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; wide && i < count; ++i) {
        BOOL lost = FALSE;
        const int n = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide[i], -1, nullptr, 0,
                                          nullptr, &lost);
        std::string text(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide[i], -1, text.data(), n, nullptr,
                            &lost);
        text.pop_back();  // the terminating zero
        if (lost) {
            LocalFree(wide);
            throw std::runtime_error(
                "the argument \"" + text +
                "\" has characters that Windows-1252 cannot hold (shown as ?); the program keeps "
                "its files' text and paths in Windows-1252: use a name without them");
        }
        out.push_back(std::move(text));
    }
    LocalFree(wide);
    return out;
}

void wait_for_key_on_error() {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return;
    // A start at logon runs minimised: the keeper must see the error.
    if (HWND console = GetConsoleWindow()) {
        ShowWindow(console, SW_RESTORE);
        SetForegroundWindow(console);
    }
    std::fputs("Press a key to close this window.\n", stderr);
    std::fflush(stderr);
    _getch();
}

std::filesystem::path program_folder() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
}

#else

namespace {

// The file-name part of a path written with either separator (Wine shows Windows paths).
std::string base_name(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The first of a process's arguments, from its /proc/PID/cmdline (arguments end in NUL);
// empty when it cannot be read. A page is plenty for a program's name.
std::string first_argument(const std::filesystem::path& cmdline) {
    const OsFile file = open_file(cmdline, Access::read, true);
    if (!file.is_open()) return {};
    std::string bytes(4096, '\0');
    const long long n = read_some(file, bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

std::string os_name() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.release;
}

std::vector<ProcessEntry> running_processes() {
    std::vector<ProcessEntry> list;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = path_text(dir.path().filename());
        const bool numeric = !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (!numeric) continue;
        std::error_code link_ec;
        const auto exe = std::filesystem::read_symlink(dir.path() / "exe", link_ec);
        if (!link_ec) list.push_back({path_text(exe.filename()), path_text(exe)});
        // argv[0] names the program as it was started: a Windows program under Wine shows
        // its own .exe there while its executable is Wine's loader. It is also readable for
        // processes of other users, whose executable link is hidden.
        const std::string argv0 = first_argument(dir.path() / "cmdline");
        if (!argv0.empty() && (link_ec || base_name(argv0) != path_text(exe.filename())))
            list.push_back({base_name(argv0), argv0});
    }
    return list;
}

std::string program_name() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "skyquilt" : path_text(exe.filename());
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void wait_for_key_on_error() {
    if (!isatty(STDIN_FILENO)) return;
    std::cerr << "Press Enter to close this window." << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

std::filesystem::path program_folder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

#endif

std::string text_from_argument(std::string_view argument) {
#ifdef _WIN32
    return std::string(argument);
#else
    return text::cp1252_from_utf8(argument);
#endif
}

std::string terminal_text(std::string_view text) {
#ifdef _WIN32
    return std::string(text);
#else
    return text::utf8_from_cp1252(text);
#endif
}

bool process_listed(const std::vector<ProcessEntry>& list, std::string_view executable) {
    return std::any_of(list.begin(), list.end(), [&](const ProcessEntry& p) {
        return equal_ignoring_case(p.file_name, executable) ||
               (!p.path.empty() && equal_ignoring_case(p.path, executable));
    });
}

}  // namespace skyquilt::app
