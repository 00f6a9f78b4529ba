// The operating-system routines: the Windows name table, this computer's processes and clock.
#include "core/platform/platform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

namespace skyquilt::app {
namespace {

TEST(WindowsName, table_and_unknown_versions) {
    struct Case {
        unsigned major, minor;
        const char* name;
    };
    for (const Case c :
         {Case{4, 0, "Windows 95"}, Case{4, 10, "Windows 98"}, Case{4, 90, "Windows ME"},
          Case{5, 0, "Windows 2000"}, Case{5, 1, "Windows XP"}, Case{6, 0, "Windows Vista"},
          Case{6, 1, "Windows 7"}, Case{10, 0, "Unknown (Windows 10.0)"},
          Case{6, 2, "Unknown (Windows 6.2)"}})
        EXPECT_EQ(windows_name(c.major, c.minor), c.name);
}

TEST(ProcessCheck, the_system_list_holds_this_test_program) {
    // The executable's name and folder come from the process itself, not from the list.
    const auto self = program_folder() / program_name();
    const auto list = running_processes();
    EXPECT_TRUE(process_listed(list, self.filename().string()));
    EXPECT_TRUE(process_listed(list, self.string()));
    EXPECT_FALSE(process_listed(list, "no-such-program-HROFFT100f.exe"));
}

TEST(OsName, names_the_running_system) {
    const std::string name = os_name();
#ifdef _WIN32
    // The version RtlGetVersion reports (wine says Windows 7 unless told otherwise), never
    // the 0.0 of a failed call.
    EXPECT_TRUE(name.rfind("Windows ", 0) == 0 || name.rfind("Unknown (Windows ", 0) == 0) << name;
    EXPECT_EQ(name.find("Windows 0.0"), std::string::npos) << name;
#else
    EXPECT_EQ(name.rfind("Linux ", 0), 0u) << name;
#endif
}

// An accented field typed on the command line reaches the files in Windows-1252 once, and the
// listing shows it as the terminal reads it. On Windows the arguments arrive in Windows-1252
// already (program_arguments converts the wide command line) and the console is set to it: a
// second conversion would turn every accented letter into '?'.
TEST(TerminalText, accented_fields_convert_once_each_way) {
    struct Case {
        const char* typed_on_windows;  // as program_arguments gives it there
        const char* typed_elsewhere;   // as a UTF-8 terminal types it
        const char* stored;            // Windows-1252, as OBSERVER.INI holds it
    };
    for (const Case c : {Case{"J\xFCrgen", "J\xC3\xBCrgen", "J\xFCrgen"},
                         Case{"M\xFCller", "M\xC3\xBCller", "M\xFCller"},
                         Case{"K\xF6ln", "K\xC3\xB6ln", "K\xF6ln"},
                         Case{"\x80 \xE9\xE8", "\xE2\x82\xAC \xC3\xA9\xC3\xA8", "\x80 \xE9\xE8"},
                         Case{"Lyon", "Lyon", "Lyon"}}) {
#ifdef _WIN32
        const std::string typed = c.typed_on_windows;
#else
        const std::string typed = c.typed_elsewhere;
#endif
        EXPECT_EQ(text_from_argument(typed), c.stored) << c.stored;
        EXPECT_EQ(terminal_text(c.stored), typed) << c.stored;
    }
}

}  // namespace
}  // namespace skyquilt::app
