// The operating-system name table and the running-process check.
#include "model/platform.hpp"

#include <unistd.h>

#include "model_fixture.hpp"

namespace skyquilt::model::testing {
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

TEST(ProcessCheck, matches_file_name_or_whole_path_ignoring_case) {
    FakeProcessList list;
    list.entries = {{"wine64-preloader", "/usr/bin/wine64-preloader"},
                    {"HROFFT100f.exe", "C:\\Program Files\\HROFFT\\HROFFT100f.exe"}};
    EXPECT_TRUE(is_process_running(list, "hrofft100F.EXE"));
    EXPECT_TRUE(is_process_running(list, "c:\\program files\\hrofft\\HROFFT100f.exe"));
    EXPECT_TRUE(is_process_running(list, "/usr/bin/wine64-preloader"));
    EXPECT_FALSE(is_process_running(list, "HROFFT100f"));
    EXPECT_FALSE(is_process_running(list, "Program Files"));
    EXPECT_FALSE(is_process_running(FakeProcessList{}, "HROFFT100f.exe"));
}

TEST(ProcessCheck, the_system_list_holds_this_test_program) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    SystemProcessList list;
    EXPECT_TRUE(is_process_running(list, self.filename().string()));
    EXPECT_TRUE(is_process_running(list, self.string()));
    EXPECT_FALSE(is_process_running(list, "no-such-program-HROFFT100f.exe"));
}

TEST_F(ModelTest, the_model_asks_its_process_list) {
    processes.entries = {{"HROFFT100f.exe", ""}};
    create(dir.path());
    EXPECT_TRUE(model->shell.is_process_running("HROFFT100F.exe"));
    EXPECT_FALSE(model->shell.is_process_running("MAnalyzer.exe"));
}

}  // namespace
}  // namespace skyquilt::model::testing
