// A settings file with one huge line (a hostile or broken file) is refused with its name at
// the first line past the settings line cap, instead of being held in memory twice over.
#include <gtest/gtest.h>

#include <string>

#include "cli/run_cli.hpp"
#include "core/files/line_file.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

TEST(CliSettingsFiles, a_line_past_the_cap_is_refused_naming_the_file) {
    const std::string huge(text::kMaxSettingsLineBytes + 1, 'x');
    const struct {
        const char* file;
        std::string bytes;
        std::vector<std::string> command;  // run with --workdir
    } cases[] = {
        {"COLOR.INI", "[Language]\r\n" + huge + "\r\n", {"config"}},
        {"OBSERVER.INI", "[FIRST NAME]\r\n" + huge + "\r\n", {"config"}},
        {"UPLOAD.INI", "[SERVER]\r\n" + huge + "\r\n", {"config"}},
        {"SKYQUILT.INI", "[CLOCK]\r\n" + huge, {"config"}},
        {"LIVE.INI", "[LIVE SOURCE]\r\n" + huge + "\r\n", {"live", "--resume"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        write_complete_station(dir.path());
        ASSERT_EQ(
            run_cli({"config", "--connection", "lan", "--workdir", dir.path().string()}).exit_code,
            0);
        write_bytes(dir / c.file, c.bytes);
        std::vector<std::string> args = c.command;
        args.insert(args.end(), {"--workdir", dir.path().string()});
        const CliRun run = run_cli(args, 30);
        EXPECT_NE(run.exit_code, 0);
        const std::string said = run.out + run.err;
        EXPECT_NE(said.find(std::string(c.file) + ": a line is longer than 65536 bytes"),
                  std::string::npos)
            << said.substr(0, 2000);
        EXPECT_EQ(said.find("xxxxxxxx"), std::string::npos);
    }
}

}  // namespace
}  // namespace skyquilt::testing
