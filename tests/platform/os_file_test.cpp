// The operating system's files, on whichever system the tests run: the same expectations of
// the POSIX and the Windows implementation.
#include "core/platform/os_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/atomic_file.hpp"
#include "core/files/input_file.hpp"
#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using testing::TempDir;
using testing::write_bytes;

// A name the user typed (Windows-1252 bytes: é and €) makes a file that lists back as the same
// bytes, and the text of its path holds them: what goes into a message or a settings file
// names the same file when read again.
TEST(OsFile, a_name_in_the_code_page_is_the_same_text_after_the_file_system) {
    // The listing must hold exactly this one entry, which relies on the TempDir starting empty.
    TempDir dir;
    const std::string name =
        "Orl\xe9"
        "ans \x80.TXT";
    write_bytes(dir / name, "x");
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        listed.push_back(path_text(entry.path().filename()));
    EXPECT_EQ(listed, std::vector<std::string>{name});
    const std::string text = path_text(dir / name);
    // Only the tail is compared, because the full text also holds the temporary folder; `name` is
    // 13 bytes (4 from the first literal, 9 from the second), so the last 13 bytes must match.
    EXPECT_EQ(text.substr(text.size() - name.size()), name);
    // Building a path from that text and finding the file proves the conversion also works in the
    // other direction.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(text)));
}

TEST(OsFile, a_lock_held_is_busy_for_another_opening_until_closed) {
    TempDir dir;
    const auto name = dir / "lock";
    OsFile first = open_file(name, Access::read_write_create, true);
    ASSERT_TRUE(first.is_open()) << last_os_error();
    ASSERT_EQ(try_lock(first, true), LockResult::taken);
    // The holder's text stays readable by others while the lock is held.
    ASSERT_TRUE(rewrite(first, "pid=1\r\n"));

    // A second, separate opening of the same file, so the lock taken through `first` counts
    // against it.
    const OsFile second = open_file(name, Access::read, true);
    ASSERT_TRUE(second.is_open()) << last_os_error();
    // The lock attempt returns at once with busy instead of waiting for the holder.
    EXPECT_EQ(try_lock(second, false), LockResult::busy);
    char buffer[16] = {};
    // read_at returns the byte count: "pid=1\r\n" is 7 bytes, so the rewrite replaced the contents
    // and the lock did not stop another handle from reading.
    EXPECT_EQ(read_at(second, buffer, sizeof buffer, 0), 7);
    EXPECT_EQ(std::string(buffer, 7), "pid=1\r\n");

    // Closing `first` releases its lock, and the same `second` handle that was refused now takes
    // it without reopening.
    first.close();
    EXPECT_EQ(try_lock(second, false), LockResult::taken);
}

TEST(OsFile, identity_is_the_file_not_its_name_and_a_replacement_is_a_new_file) {
    TempDir dir;
    write_bytes(dir / "a.txt", "one");
    const auto by_name = facts_of(dir / "a.txt");
    // The "." spelling names the same file, so volume and index, not the path text, are what
    // identify it.
    const auto by_other_spelling = facts_of(dir.path() / "." / "a.txt");
    ASSERT_TRUE(by_name && by_other_spelling);
    EXPECT_EQ(by_name->kind, FileKind::regular);
    EXPECT_EQ(by_name->size, 3u);
    EXPECT_EQ(by_name->volume, by_other_spelling->volume);
    EXPECT_EQ(by_name->index, by_other_spelling->index);

    // The atomic write puts a new file under the old name, so the index changes while the name
    // stays; the size becomes 5, the bytes of "three".
    text::write_file_atomic(dir / "a.txt", "three");
    const auto replaced = facts_of(dir / "a.txt");
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->index, by_name->index);
    EXPECT_EQ(replaced->size, 5u);
    // A missing file gives an empty result rather than an exception.
    EXPECT_FALSE(facts_of(dir / "missing.txt"));
}

TEST(OsFile, replacing_keeps_a_read_only_file_read_only_and_leaves_no_temporary) {
    TempDir dir;
    const auto name = dir / "VESK.TXT";
    write_bytes(name, "old\r\n");
    namespace fs = std::filesystem;
    // Removing all three write bits makes the file read-only before it is replaced.
    fs::permissions(name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    text::write_file_atomic(name, "new\r\n");
    EXPECT_EQ(text::read_file(name), "new\r\n");
    // The replacement still lacks owner write, so the replace carried the old permissions over.
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::owner_write, fs::perms::none);
    // Owner write is given back once the check is done, leaving the file writable for whatever
    // removes the folder.
    fs::permissions(name, fs::perms::owner_write, fs::perm_options::add);
    int entries = 0;
    // Exactly one entry means the replace left no temporary file beside the target.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(OsFile, a_folder_is_refused_as_input_by_name) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    try {
        text::check_input_file(dir / "folder", 1024);
        FAIL() << "a folder was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("it is a folder"), std::string::npos) << e.what();
    }
}

TEST(OsFile, a_private_file_is_made_once_and_appends_go_to_its_end) {
    TempDir dir;
    const auto name = dir / "token.txt";
    {
        // The handle lives only in this block, so the file is closed before the second creation is
        // tried.
        OsFile made = create_private_file(name);
        ASSERT_TRUE(made.is_open()) << last_os_error();
        ASSERT_TRUE(write_all(made, "abc"));
    }
    // Creating an existing name fails instead of opening it, and last_os_error_was_existing tells
    // this failure apart from others.
    EXPECT_FALSE(create_private_file(name).is_open());
    EXPECT_TRUE(last_os_error_was_existing());
    {
        // Opened to append, the writes land after "abc" instead of overwriting it.
        OsFile more = open_to_append(name);
        ASSERT_TRUE(more.is_open());
        ASSERT_TRUE(write_all(more, "def"));
    }
    EXPECT_EQ(text::read_file(name), "abcdef");
    // The permissions set at private creation are still in force after the append.
    EXPECT_FALSE(exposed_to_others(name));
}

}  // namespace
}  // namespace skyquilt::app
