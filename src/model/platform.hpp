// The ports to the operating system, over the platform routines of core/app.
#pragma once

#include <string_view>
#include <vector>

#include "core/platform/platform.hpp"
#include "model/ports.hpp"

namespace skyquilt::model {

// True when a listed process's executable file name, or else its full path, equals
// `executable` without regard to letter case.
inline bool is_process_running(const ProcessList& processes, std::string_view executable) {
    return app::process_listed(processes.running(), executable);
}

// The processes of this computer.
class SystemProcessList : public ProcessList {
  public:
    std::vector<app::ProcessEntry> running() const override { return app::running_processes(); }
};

}  // namespace skyquilt::model
