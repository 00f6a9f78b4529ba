// Appending through the platform layer: a link in the file's place is replaced, never
// followed (its target outside the station keeps its bytes and its set-uid bit); a named pipe,
// a folder or a device is refused with its kind, at once, without waiting for a reader.
#include "core/files/append_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "support/temp_dir.hpp"

namespace skyquilt::text {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

// A symbolic link, or a second name of another file (a hard link), in the log's place.
class AppendToLink : public ::testing::TestWithParam<bool> {};

TEST_P(AppendToLink, is_replaced_and_its_target_left_alone) {
    TempDir dir;
    const auto outside = dir / "outside/program";
    write_bytes(outside, "the program's own bytes");
    ASSERT_EQ(::chmod(outside.c_str(), 04755), 0);
    std::filesystem::create_directories(dir / "events");
    if (GetParam())
        std::filesystem::create_symlink(outside, dir / "events/events-2026-12.log");
    else
        std::filesystem::create_hard_link(outside, dir / "events/events-2026-12.log");

    append_to_file(dir / "events/events-2026-12.log", "2026-12-01 00:00:00 write\r\n");
    append_to_file(dir / "events/events-2026-12.log", "2026-12-01 00:01:00 write\r\n");

    EXPECT_EQ(read_bytes(outside), "the program's own bytes");
    struct stat st {};
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04755u);
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "events/events-2026-12.log"));
    EXPECT_EQ(read_bytes(dir / "events/events-2026-12.log"),
              "2026-12-01 00:00:00 write\r\n2026-12-01 00:01:00 write\r\n");
}

INSTANTIATE_TEST_SUITE_P(Links, AppendToLink, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "symbolic" : "hard"; });

TEST(AppendFile, what_is_not_a_regular_file_is_refused_at_once_with_its_kind) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "read pipe").c_str(), 0644), 0);
    // A reader on the second pipe: its opening for writing succeeds, so the kind must be
    // checked on the open file.
    const int reader = ::open((dir / "read pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory(dir / "folder");
    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {dir / "pipe", "named pipe"},
        {dir / "read pipe", "named pipe"},
        {dir / "folder", "folder"},
        {"/dev/null", "device"},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        try {
            append_to_file(c.path, "line\r\n");
            ADD_FAILURE() << c.path << " taken for a file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
    }
    char byte;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the pipe";
    ::close(reader);
}

}  // namespace
}  // namespace skyquilt::text
