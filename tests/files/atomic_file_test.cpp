// Whole-or-nothing writes: a failed write leaves the previous file whole.
#include "core/files/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "support/temp_dir.hpp"

namespace skyquilt::text {
namespace {

std::size_t entries_in(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(AtomicFile, replaces_the_previous_content_and_leaves_no_temporary) {
    testing::TempDir dir;
    write_file_atomic(dir / "a.txt", "first");
    write_file_atomic(dir / "a.txt", "second");
    EXPECT_EQ(testing::read_bytes(dir / "a.txt"), "second");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFile, failed_write_keeps_the_old_file_and_names_the_path) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testing::TempDir dir;
    write_file_atomic(dir / "a.txt", "old");
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        write_file_atomic(dir / "a.txt", "new");
        FAIL() << "write into a read-only folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("a.txt"), std::string::npos) << e.what();
    }
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(testing::read_bytes(dir / "a.txt"), "old");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

// A disk that fills up mid-write, made with a file-size limit so that it fails for root too.
TEST(AtomicFile, a_write_cut_short_keeps_the_old_file_whole) {
    testing::TempDir dir;
    write_file_atomic(dir / "a.txt", "old content");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(write_file_atomic(dir / "a.txt", std::string(4096, 'n')), std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_EQ(testing::read_bytes(dir / "a.txt"), "old content");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicFile, the_new_version_keeps_the_rights_of_the_old_file) {
    testing::TempDir dir;
    const mode_t modes[] = {0444, 0640, 0600, 0664};
    for (const mode_t mode : modes) {
        write_file_atomic(dir / "a.txt", "old");
        ::chmod((dir / "a.txt").c_str(), mode);
        write_file_atomic(dir / "a.txt", "new");
        struct stat st {};
        ASSERT_EQ(::stat((dir / "a.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(testing::read_bytes(dir / "a.txt"), "new");
    }
}

// Only the permission bits are kept, and only those of the file itself: a set-uid program
// reached through a symbolic link (a settings file linked by mistake, or by someone else)
// must not lend its mode to the file that replaces the link.
TEST(AtomicFile, the_new_version_never_takes_set_uid_or_a_link_targets_mode) {
    testing::TempDir dir;
    const mode_t mask = ::umask(022);
    testing::write_bytes(dir / "program", "#!/bin/sh\n");
    ::chmod((dir / "program").c_str(), 06755);
    std::filesystem::create_symlink(dir / "program", dir / "linked.txt");
    write_file_atomic(dir / "linked.txt", "new");
    testing::write_bytes(dir / "own.txt", "old");
    ::chmod((dir / "own.txt").c_str(), 04750);
    write_file_atomic(dir / "own.txt", "new");
    ::umask(mask);
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {{"linked.txt", 0644}, {"own.txt", 0750}, {"program", 06755}};
    for (const auto& c : cases) {
        struct stat st {};
        ASSERT_EQ(::lstat((dir / c.name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name << " " << std::oct << (st.st_mode & 07777);
    }
    EXPECT_EQ(testing::read_bytes(dir / "program"), "#!/bin/sh\n");
}

// A file that holds a password is the owner's alone from its creation, whatever the umask
// and the rights of the file it replaces.
TEST(AtomicFile, a_private_file_is_the_owners_only_at_every_moment) {
    testing::TempDir dir;
    testing::write_bytes(dir / "UPLOAD.INI", "old");
    ::chmod((dir / "UPLOAD.INI").c_str(), 0644);
    const mode_t mask = ::umask(0);
    write_private_file_atomic(dir / "UPLOAD.INI", "[PASSWORD]\r\nsecret\r\n");
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "UPLOAD.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(testing::read_bytes(dir / "UPLOAD.INI"), "[PASSWORD]\r\nsecret\r\n");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

// What a write killed part-way leaves is removed once it is old enough not to belong to a
// write still going on; nothing else is touched.
TEST(AtomicFile, stale_temporaries_of_killed_writes_are_removed) {
    testing::TempDir dir;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {"NAME_052021vesk.TXT.tmp-a1B2c3", true, true},
        {"hrofft_results_052021.cache.tmp-XXXXXX", true, true},
        {"NAME_052021vesk.TXT.tmp-a1B2c4", false, false},  // a write going on
        {"NAME_052021vesk.TXT", true, false},
        {"notes.tmp-1", true, false},
        {"notes.tmp-abc-ef", true, false},
        {".tmp-abcdef", true, false},
        {"UPLOAD.INI.Ab12cD", true, true},  // an earlier version's password file
        {"UPLOAD.INI.Ab12c", true, false},
        {"OBSERVER.INI.Ab12cD", true, false},
    };
    for (const auto& c : cases) {
        testing::write_bytes(dir / c.name, "x");
        if (c.old) std::filesystem::last_write_time(dir / c.name, old);
    }
    std::filesystem::create_directory(dir / "folder.tmp-abcdef");
    std::filesystem::last_write_time(dir / "folder.tmp-abcdef", old);
    EXPECT_EQ(remove_stale_temporaries(dir.path()), 3u);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(dir / "folder.tmp-abcdef"));
    EXPECT_EQ(remove_stale_temporaries(dir / "missing"), 0u);
}

TEST(AtomicFile, missing_folder_is_an_error_not_a_crash) {
    testing::TempDir dir;
    EXPECT_THROW(write_file_atomic(dir / "no" / "a.txt", "x"), std::runtime_error);
}

TEST(AtomicFile, a_folder_in_the_way_is_an_error_and_stays) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "taken");
    EXPECT_THROW(write_file_atomic(dir / "taken", "x"), std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

}  // namespace
}  // namespace skyquilt::text
