// The platform routines: operating-system name, running processes, the local clock.
#pragma once

#include <string>
#include <string_view>

#include "model/ports.hpp"

namespace skyquilt::model {

// "Windows 95" ... "Windows 7" from a Windows version, otherwise
// "Unknown (Windows <major>.<minor>)".
std::string windows_name(unsigned major, unsigned minor);
// The name of the running system: windows_name() on Windows; elsewhere the kernel's name and
// release ("Linux 6.1.0-18-amd64").
std::string os_name();

// True when a listed process's executable file name, or else its full path, equals
// `executable` without regard to letter case.
bool is_process_running(const ProcessList& processes, std::string_view executable);

// The processes of this computer: /proc on Linux, the process snapshot on Windows.
class SystemProcessList : public ProcessList {
  public:
    std::vector<ProcessEntry> running() const override;
};

// The computer clock's local time.
class SystemClock : public Clock {
  public:
    DateTime now() const override;
};

}  // namespace skyquilt::model
