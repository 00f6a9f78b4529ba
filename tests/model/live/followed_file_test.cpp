// A followed monthly count file that turns into something live mode cannot read (a folder, a
// named pipe) is said once, not at every tick, and said once more when it reads again.
#include <sys/stat.h>

#include "core/data/monthly_file.hpp"
#include "model/live/vesk_file.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

// One way of turning the followed path into something unreadable, with the words its single
// message must contain.
struct Spoil {
    const char* name;
    void (*spoil)(const std::filesystem::path&);
    const char* reason;  // the words of the message
};

// Lets GoogleTest print a parameter by its name.
void PrintTo(const Spoil& s, std::ostream* os) { *os << s.name; }

class FollowedFileTest : public ModelTest, public ::testing::WithParamInterface<Spoil> {};

// Two minutes of normal following, then an hour with the file spoiled, then a rewritten file read
// again; only messages after `before` are counted.
TEST_P(FollowedFileTest, a_file_that_turns_unreadable_is_said_once_and_its_return_once) {
    clock.time = at(2026, 7, 14, 15, 25);
    start_complete();
    data::MonthMatrix m;
    m.clear();
    m.at(14, 1) = 7;
    const app::Observer o = prog().observer;
    const auto followed = dir.path() / "elsewhere" / "Dupont_072026vesk.TXT";
    std::filesystem::create_directories(followed.parent_path());
    data::write_monthly_file(followed, m, "jul", o);
    model->vesk.AllVESKfiles1Click();
    model->answer_open_file(followed);
    ASSERT_TRUE(win().timers.timer_update_vesk_live.enabled);
    run_until(at(2026, 7, 14, 15, 27));
    const std::size_t before = ui.messages.size();

    std::filesystem::remove(followed);
    GetParam().spoil(followed);
    run_until(at(2026, 7, 14, 16, 27));  // an hour of ticks, ten-minute reloads included
    std::size_t said = 0;
    for (std::size_t i = before; i < ui.messages.size(); ++i)
        said += ui.messages[i].text.find(GetParam().reason) != std::string::npos;
    EXPECT_EQ(said, 1u) << ::testing::PrintToString(ui.texts());
    // Live mode goes on ticking while the file cannot be read.
    EXPECT_TRUE(win().timers.timer_update_vesk_live.enabled);

    std::filesystem::remove(followed);
    m.at(14, 16) = 9;
    data::write_monthly_file(followed, m, "jul", o);
    run_until(at(2026, 7, 14, 16, 45));
    EXPECT_EQ(ui.count(VeskFile::reads_again(followed)), 1u)
        << ::testing::PrintToString(ui.texts());
    EXPECT_EQ(prog().matrix.at(14, 16), 9);
    std::size_t about_the_file = 0;
    for (std::size_t i = before; i < ui.messages.size(); ++i)
        about_the_file += ui.messages[i].text.find(followed.string()) != std::string::npos;
    // Two: the one saying the file cannot be read and the one saying it reads again; any repeat
    // would raise the count.
    EXPECT_EQ(about_the_file, 2u) << ::testing::PrintToString(ui.texts());
}

// mkfifo makes a named pipe at the path; the folder case makes a directory there.
const Spoil kSpoils[] = {
    {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
     "folder"},
    {"named_pipe", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); }, "named pipe"},
};

// Each instance is named after its Spoil, as folder or named_pipe.
INSTANTIATE_TEST_SUITE_P(Spoils, FollowedFileTest, ::testing::ValuesIn(kSpoils),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyquilt::model::testing
