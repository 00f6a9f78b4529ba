// The operating system as the program needs it: its name, the running processes and the
// computer clock's local time. Everything system-specific lives in platform.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace skyquilt::app {

// The computer clock's local time, without any time-zone conversion.
struct DateTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1-12
    std::uint16_t day = 0;    // 1-31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    bool operator==(const DateTime&) const = default;
};

// One running process as the operating system lists it.
struct ProcessEntry {
    std::string file_name;  // the executable's file name, e.g. "HROFFT100f.exe"
    std::string path;       // the executable's full path when known, else empty
};

// "Windows 95" ... "Windows 7" from a Windows version, otherwise
// "Unknown (Windows <major>.<minor>)".
std::string windows_name(unsigned major, unsigned minor);
// The name of the running system: windows_name() on Windows; elsewhere the kernel's name and
// release ("Linux 6.1.0-18-amd64").
std::string os_name();
// The processes of this computer: /proc on Linux, the process snapshot on Windows.
std::vector<ProcessEntry> running_processes();
// The file name of this process's executable ("skyquilt-cli").
std::string program_name();
// The command line's arguments after the program's name, as the program's text: the bytes
// given on POSIX; on Windows the wide command line in Windows-1252, which is what the files
// hold (std::runtime_error for an argument Windows-1252 cannot hold: it could only be
// stored or used mangled). On Windows it also sets the console's output to Windows-1252
// until the program ends, so that the program's text shows as written.
std::vector<std::string> program_arguments(int argc, char** argv);
// A text typed on the command line (one of program_arguments()) as the program's text,
// Windows-1252: as given on Windows, where program_arguments() has already converted it;
// decoded from the terminal's UTF-8 elsewhere (a character beyond Windows-1252 becomes ?).
std::string text_from_argument(std::string_view argument);
// The program's text (Windows-1252) as the terminal shows it: as it is on Windows, whose
// console program_arguments() has set to Windows-1252; in UTF-8 elsewhere.
std::string terminal_text(std::string_view text);
// After an error that someone must read (a start at logon, in a console that would close at
// once): brings the console window to the front, says "Press a key to close this window." on
// standard error and waits for a key. Returns at once when standard input is no console or
// terminal (a service, a script), as nobody would press the key.
void wait_for_key_on_error();
// The folder that holds this process's executable (where the Windows build keeps its fonts).
std::filesystem::path program_folder();
// True when a listed process's executable file name, or else its full path, equals
// `executable` without regard to letter case.
bool process_listed(const std::vector<ProcessEntry>& list, std::string_view executable);

}  // namespace skyquilt::app
