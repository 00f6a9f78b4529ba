// Inputs built to hurt: named pipes where files are expected, text files of millions of
// empty lines. Each run is killed if it hangs, and its peak memory is checked against the
// input's size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

namespace fs = std::filesystem;

// Seconds after which a run counts as hung.
constexpr unsigned kHang = 20;

void make_fifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

void write_repeated(const fs::path& path, char byte, std::size_t count) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 20, byte);
    for (std::size_t done = 0; done < count; done += block.size())
        out.write(block.data(), std::streamsize(std::min(block.size(), count - done)));
}

// A working folder with its observer file and a December 2026 of one count (an import that
// finds none writes nothing), so that every command gets as far as its input.
struct Station {
    TempDir dir;
    std::string wd = dir.path().string();
    std::string monthly = (dir / "vesk" / "NAME_122026vesk.TXT").string();
    Station() {
        write_bytes(dir / "hor" / "1-12-26.hor", "x|0\r\n");
        const CliRun run = run_cli(
            {"import", "msd", (dir / "hor").string(), "--month", "2026-12", "--workdir", wd});
        EXPECT_EQ(run.exit_code, 0) << run.err;
    }
};

TEST(HostileInputs, a_named_pipe_as_any_input_is_refused_without_waiting) {
    Station s;
    make_fifo(s.dir / "pipe.DAT");
    make_fifo(s.dir / "msd" / "6-12-26.hor");
    make_fifo(s.dir / "06122026.sta");
    make_fifo(s.dir / "pipe_122026vesk.TXT");
    make_fifo(s.dir / "font.ttf");
    make_fifo(s.dir / "XY2105040910.PNG");
    TempDir piped_observer;
    make_fifo(piped_observer / "OBSERVER.INI");

    const std::vector<std::vector<std::string>> cases = {
        {"import", "manalyzer", (s.dir / "pipe.DAT").string(), "--workdir", s.wd},
        {"import", "spectrumlab", (s.dir / "pipe.DAT").string(), "--workdir", s.wd},
        {"import", "msd", (s.dir / "msd").string(), "--month", "2026-12", "--workdir", s.wd},
        {"import", "meteorv8", (s.dir / "06122026.sta").string(), "--day", "2026-12-06",
         "--workdir", s.wd},
        {"show", (s.dir / "pipe_122026vesk.TXT").string()},
        {"render", s.monthly, "--font", (s.dir / "font.ttf").string(), "--workdir", s.wd},
        {"hrofft", "analyse", (s.dir / "XY2105040910.PNG").string()},
        {"import", "msd", (s.dir / "hor").string(), "--workdir", piped_observer.path().string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
        const CliRun run = run_cli(args, kHang);
        EXPECT_NE(run.exit_code, 128 + SIGALRM) << "hung";
        EXPECT_NE(run.exit_code, 0);
        EXPECT_NE(run.err.find("named pipe"), std::string::npos) << run.err;
    }
}

// The live lock replaced by a named pipe: whoever asks who holds it (status, a live start)
// answers at once instead of waiting for a writer for ever.
TEST(HostileInputs, a_named_pipe_as_the_live_lock_is_refused_without_waiting) {
    Station s;
    write_bytes(s.dir / "hor" / "6-12-26.hor", "");
    make_fifo(s.dir / ".skyquilt-live.lock");
    const CliRun status = run_cli({"status", "--workdir", s.wd}, kHang);
    EXPECT_EQ(status.exit_code, 0) << status.err;
    EXPECT_NE(status.out.find("Live mode:       unknown (Cannot use the live lock"),
              std::string::npos)
        << status.out;
    EXPECT_NE(status.out.find("named pipe"), std::string::npos) << status.out;
    const CliRun live =
        run_cli({"live", "msd", (s.dir / "hor" / "6-12-26.hor").string(), "--simulate",
                 "2026-12-06T10:00", "2026-12-06T11:00", "--workdir", s.wd},
                kHang);
    EXPECT_EQ(live.exit_code, 1) << live.err;
    EXPECT_NE(live.err.find("named pipe"), std::string::npos) << live.err;
}

// A settings file that exists but cannot be read stops a live start with one line on stderr,
// before anything is written; it is not replaced by defaults.
TEST(HostileInputs, a_settings_file_that_cannot_be_read_stops_live_mode_before_any_write) {
    for (const char* unreadable : {"COLOR.INI", "OBSERVER.INI"}) {
        SCOPED_TRACE(unreadable);
        Station s;
        write_bytes(s.dir / "hor" / "6-12-26.hor", "");
        fs::remove(s.dir / unreadable);
        make_fifo(s.dir / unreadable);
        fs::remove_all(s.dir / "vesk");
        const CliRun live =
            run_cli({"live", "msd", (s.dir / "hor" / "6-12-26.hor").string(), "--simulate",
                     "2026-12-06T10:00", "2026-12-06T11:00", "--workdir", s.wd},
                    kHang);
        EXPECT_EQ(live.exit_code, 1) << live.err;
        EXPECT_EQ(live.err, "skyquilt-cli: error: Cannot read " + (s.dir / unreadable).string() +
                                ": it is a named pipe, not a regular file\n");
        EXPECT_TRUE(fs::is_fifo(s.dir / unreadable));
        EXPECT_TRUE(fs::is_empty(s.dir / "vesk"));
        EXPECT_FALSE(fs::exists(s.dir / "live-status.txt"));
    }
}

// The program's own settings files padded with millions of empty lines: read line by line,
// so memory stays that of the program, not of a list of empty lines.
TEST(HostileInputs, settings_files_of_empty_lines_cost_no_memory_of_their_own) {
    constexpr std::size_t kBytes = 32u << 20;
    Station s;
    write_repeated(s.dir / "SKYQUILT.INI", '\n', kBytes);
    write_repeated(s.dir / "UPLOAD.INI", '\n', kBytes);
    const long own_kib = run_cli({"--version"}, kHang).max_rss_kib;
    const struct {
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {{"status", "--at", "2026-12-06T10:00", "--workdir", s.wd}, 0},
        // Reads UPLOAD.INI, then stops at the missing JPEG.
        {{"upload", "--month", "2026-12", "--workdir", s.wd}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliRun run = run_cli(c.args, kHang);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err << run.out;
        EXPECT_LT(run.max_rss_kib, own_kib + 24 * 1024);
    }
}

// Text inputs of millions of empty lines: memory stays within a few times the file's size.
TEST(HostileInputs, a_file_of_empty_lines_costs_no_more_than_a_few_times_its_size) {
    constexpr std::size_t kBytes = 24u << 20;
    Station s;
    write_repeated(s.dir / "lines.DAT", '\n', kBytes);
    write_repeated(s.dir / "hor" / "6-12-26.hor", '\n', kBytes);
    write_repeated(s.dir / "NAME_122026vesk.TXT", '\n', kBytes);
    const long limit_kib = long(3 * kBytes / 1024) + 64 * 1024;  // + the program itself
    // MAnalyzer's file read whole gives no count: the import then writes nothing and fails.
    const struct {
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {{"import", "manalyzer", (s.dir / "lines.DAT").string(), "--month", "2026-12", "--workdir",
          s.wd},
         1},
        {{"import", "msd", (s.dir / "hor").string(), "--month", "2026-12", "--workdir", s.wd}, 0},
        {{"show", (s.dir / "NAME_122026vesk.TXT").string()}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliRun run = run_cli(c.args, kHang);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        EXPECT_LT(run.max_rss_kib, limit_kib);
    }
}

// Files over the size limits are refused by their size, before they are read: memory stays
// that of the program itself.
TEST(HostileInputs, a_file_over_its_size_limit_is_refused_before_it_is_read) {
    Station s;
    const auto sparse = [](const fs::path& path, std::uintmax_t size) {
        { std::ofstream create(path); }
        fs::resize_file(path, size);
    };
    sparse(s.dir / "huge_122026vesk.TXT", (256u << 20) + 1);
    sparse(s.dir / "XY2105040910.PNG", (64u << 20) + 1);
    const std::vector<std::vector<std::string>> cases = {
        {"show", (s.dir / "huge_122026vesk.TXT").string()},
        {"hrofft", "analyse", (s.dir / "XY2105040910.PNG").string()},
    };
    // The program's own memory (larger under the sanitizers), measured on a run that reads
    // nothing; reading either file would add 64 MiB or more to it.
    const long own_kib = run_cli({"--version"}, kHang).max_rss_kib;
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const CliRun run = run_cli(args, kHang);
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_NE(run.err.find("too large"), std::string::npos) << run.err;
        EXPECT_LT(run.max_rss_kib, own_kib + 16 * 1024);
    }
}

// A grey picture (read by libpng) whose zlib stream holds its rows and then `extra_mib` MiB
// of zeros more: one compressed MiB of zeros, about 1 KiB, repeated.
std::string compression_bomb(bool interlaced, int extra_mib) {
    constexpr int kWidth = 630, kHeight = 400;
    const std::string png = encode_png(spectrogram_picture(kWidth, kHeight, 1),
                                       {.kind = PngKind::grey, .interlaced = interlaced});
    std::vector<Chunk> chunks = chunks_of(png);
    std::string stream;
    for (const Chunk& c : chunks)
        if (c.type == "IDAT") stream += c.data;
    // The rows as they are, from the stream inflated whole.
    std::string rows(std::size_t{kHeight} * 2 * (kWidth + 1), '\0');
    uLongf size = rows.size();
    uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
               reinterpret_cast<const Bytef*>(stream.data()), stream.size());
    rows.resize(size);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const auto compress = [&z](const std::string& in, int flush) {
        std::string out(in.size() + 1024, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    const std::string zeros(1 << 20, '\0');
    // One statement per part: the parts of one expression may be deflated in any order.
    std::string bomb = "\x78\xda";
    bomb += compress(rows, Z_SYNC_FLUSH);
    bomb += compress(zeros, Z_SYNC_FLUSH);
    const std::string piece = compress(zeros, Z_SYNC_FLUSH);  // refers to zeros only
    for (int i = 0; i < extra_mib; ++i) bomb += piece;
    bomb += compress("", Z_FINISH);
    bomb += std::string(4, '\0');  // the checksum: never reached
    deflateEnd(&z);
    std::vector<Chunk> out;
    for (const Chunk& c : chunks) {
        if (c.type == "IDAT") continue;
        if (c.type == "IEND")
            for (std::size_t at = 0; at < bomb.size(); at += 1 << 20)
                out.push_back({"IDAT", bomb.substr(at, 1 << 20)});
        out.push_back(c);
    }
    return png_of(out);
}

// Pictures whose compressed data inflates to 16 GiB past the picture: refused at once
// (libpng alone took about 2.5 s per GiB), and not read again by the next month run.
TEST(HostileInputs, a_compression_bomb_is_refused_at_once_and_remembered) {
    constexpr int kExtraMib = 16 * 1024;
    TempDir dir;
    const fs::path pictures = dir / "HROFFT";
    write_bytes(pictures / "XY2105040910.PNG", compression_bomb(true, kExtraMib));
    write_bytes(pictures / "XY2105040920.PNG", compression_bomb(false, kExtraMib));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(pictures / "XY2105040910.PNG", old);
    fs::last_write_time(pictures / "XY2105040920.PNG", old);
    fs::create_directories(dir / "station");
    const CliRun analyse = run_cli({"hrofft", "analyse", (pictures / "XY2105040910.PNG").string(),
                                    (pictures / "XY2105040920.PNG").string()},
                                   kHang);
    EXPECT_EQ(analyse.exit_code, 1) << analyse.err;
    EXPECT_NE(analyse.err.find("Too much image data"), std::string::npos) << analyse.err;

    const std::vector<std::string> month = {"hrofft", "month",
                                            (pictures / "XY2105040910.PNG").string(), "--workdir",
                                            (dir / "station").string()};
    const CliRun first = run_cli(month, kHang);
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.err.find("Too much image data"), std::string::npos) << first.err;
    const CliRun second = run_cli(month, kHang);
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(second.err.find("not read again until it changes"), std::string::npos) << second.err;
}

}  // namespace
}  // namespace skyquilt::testing
