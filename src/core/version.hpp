// The program's name and version. The version text is filled in by the build in a generated
// source of its own (version.cpp.in), so that a new commit recompiles that one file.
#pragma once

namespace skyquilt {
inline constexpr const char* kProgramName = "Skyquilt VESK Lab";
extern const char* const kVersion;
}  // namespace skyquilt
