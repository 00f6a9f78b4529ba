// The running-process check through the model's process list port.
#include "model/platform.hpp"

#include "model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

// A name matches an entry's file name or its whole path, ignoring case. A part of a name or path
// never matches, and an empty list matches nothing.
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

// The model uses the process list set on the fixture before create, with the same case-blind
// match.
TEST_F(ModelTest, the_model_asks_its_process_list) {
    processes.entries = {{"HROFFT100f.exe", ""}};
    create(dir.path());
    EXPECT_TRUE(model->shell.is_process_running("HROFFT100F.exe"));
    EXPECT_FALSE(model->shell.is_process_running("MAnalyzer.exe"));
}

}  // namespace
}  // namespace skyquilt::model::testing
