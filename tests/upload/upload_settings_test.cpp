// UPLOAD.INI: read by key with defaults, written whole and owner-only, password never shown.
#include "core/upload/upload_settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::upload {
namespace {

using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

// A missing file must give a value equal to a default-built UploadSettings. The field checks that
// follow pin each default itself, so changing a default in the struct fails this test too.
TEST(UploadSettings, missing_file_gives_the_defaults) {
    TempDir dir;
    const UploadSettings s = load_upload_settings(dir / "UPLOAD.INI");
    EXPECT_EQ(s, UploadSettings{});
    EXPECT_EQ(s.server, "");
    EXPECT_EQ(s.port, 21);
    EXPECT_EQ(s.user, "echoshare");
    EXPECT_EQ(s.password, "pulsar");
    EXPECT_TRUE(s.passive);
    EXPECT_FALSE(s.tls);
    EXPECT_EQ(s.connect_timeout_s, 20);
    EXPECT_EQ(s.transfer_timeout_s, 120);
}

// The file is bracketed key lines, each followed by its value line. Keys match whatever their case
// or surrounding blanks ([tls], [Server]), and the unknown [COMMENT] is skipped. The trailing
// [SERVER] with no value line leaves the server read earlier. Values are trimmed, so " no" reads
// as false.
TEST(UploadSettings, keys_are_read_in_any_order_and_case_unknown_ones_ignored) {
    TempDir dir;
    write_bytes(dir / "UPLOAD.INI",
                " [tls] \r\nyes\r\n[COMMENT]\r\nhello\r\n[Server]\r\n  ftp.example.org \r\n"
                "[PORT]\r\n2121\r\n[USER]\r\nobs\r\n[PASSWORD]\r\n pass word \r\n"
                "[PASSIVE]\r\n no\r\n[REMOTE FOLDER]\r\nincoming/2026\r\n"
                "[CONNECT TIMEOUT]\r\n5\r\n[TRANSFER TIMEOUT]\r\n60\r\n[SERVER]\r\n");
    const UploadSettings s = load_upload_settings(dir / "UPLOAD.INI");
    EXPECT_EQ(s.server, "ftp.example.org");
    EXPECT_EQ(s.port, 2121);
    EXPECT_EQ(s.user, "obs");
    EXPECT_EQ(s.password, " pass word ");  // blanks may belong to a password
    EXPECT_FALSE(s.passive);
    EXPECT_TRUE(s.tls);
    EXPECT_EQ(s.remote_folder, "incoming/2026");
    EXPECT_EQ(s.connect_timeout_s, 5);
    EXPECT_EQ(s.transfer_timeout_s, 60);
}

// Each file holds one bad value, and the whole result must still equal the defaults, so a rejected
// value changes no field. Ports 0 and 70000 are refused, a blank user counts as unset, and "1" is
// not taken as a yes for [TLS].
TEST(UploadSettings, unusable_values_keep_the_defaults) {
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {{"[PORT]", "abc"},           {"[PORT]", "0"},
                          {"[PORT]", "70000"},         {"[PASSIVE]", "maybe"},
                          {"[CONNECT TIMEOUT]", "-3"}, {"[TRANSFER TIMEOUT]", ""},
                          {"[USER]", "   "},           {"[TLS]", "1"}};
    for (const Case& c : cases) {
        TempDir dir;
        write_bytes(dir / "UPLOAD.INI", std::string(c.key) + "\r\n" + c.value + "\r\n");
        EXPECT_EQ(load_upload_settings(dir / "UPLOAD.INI"), UploadSettings{})
            << c.key << " " << c.value;
    }
}

// The old file is 0644 and holds a stale server. The save must replace the file whole, read back
// equal to `s`, and end owner-only at 0600. It must leave a single entry in the directory and
// write [SERVER] as the first line.
TEST(UploadSettings, saved_file_reads_back_and_is_owner_only_whatever_the_old_mode) {
    TempDir dir;
    const auto file = dir / "UPLOAD.INI";
    write_bytes(file, "[SERVER]\r\nold\r\n");
    ::chmod(file.c_str(), 0644);

    UploadSettings s;
    s.server = "192.0.2.7";
    s.port = 990;
    s.password = "s3cret pw";
    s.passive = false;
    s.tls = true;
    s.remote_folder = "/pub/vesk";
    s.connect_timeout_s = 3;
    save_upload_settings(file, s);

    EXPECT_EQ(load_upload_settings(file), s);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left behind";
    const auto lines = text::read_lines(file);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[SERVER]");
}

// The parent directory does not exist, so the save must throw runtime_error. Its message names
// UPLOAD.INI and never contains the password.
TEST(UploadSettings, failed_save_names_the_file_never_the_password) {
    TempDir dir;
    UploadSettings s;
    s.password = "s3cret pw";
    try {
        save_upload_settings(dir / "missing" / "UPLOAD.INI", s);
        FAIL() << "the save should fail";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("UPLOAD.INI"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos);
    }
}

// describe() shows the server but prints eight asterisks where the password would be.
TEST(UploadSettings, description_hides_the_password) {
    UploadSettings s;
    s.server = "ftp.example.org";
    s.password = "s3cret pw";
    const std::string text = describe(s);
    EXPECT_NE(text.find("ftp.example.org"), std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_NE(text.find("********"), std::string::npos);
}

}  // namespace
}  // namespace skyquilt::upload
