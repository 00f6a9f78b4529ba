// The station page's access token.
#include "cli/access_token.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include "core/text/line_file.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::cli {

namespace {

// Sixty-four hex digits; random_token takes four bits per digit, so each drawn word gives up to
// eight.
constexpr std::size_t kTokenDigits = 64;

std::string random_token() {
    // std::random_device reads the system's entropy source (getrandom) on Linux.
    std::random_device entropy;
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    while (token.size() < kTokenDigits) {
        unsigned word = entropy();
        // The mask takes the low four bits, and the shift moves on to the next four; the size
        // check stops partway through a word once 64 digits exist.
        for (int i = 0; i < 8 && token.size() < kTokenDigits; ++i, word >>= 4)
            token += kHex[word & 0xf];
    }
    return token;
}

// Only the exact form random_token writes passes: 64 lowercase hex digits, so uppercase or spaces
// are refused.
bool is_token(const std::string& text) {
    return text.size() == kTokenDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("access token " + file.string() + ": " + why);
}

// Made with O_EXCL, so that two programs starting at once agree on one token.
bool create(const std::filesystem::path& file, const std::string& token) {
    // O_EXCL fails with EEXIST when the file already exists, and the caller then reads that file
    // instead; mode 0600 matches the 077 check made on later loads.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        fail(file, std::strerror(errno));
    }
    const std::string bytes = token + "\r\n";
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // errno is saved before close, which may overwrite it, so a failed or short write reports the
    // write's own error.
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(file.c_str());
        fail(file, written ? std::strerror(errno) : std::strerror(saved));
    }
    return true;
}

}  // namespace

AccessToken load_or_create_token(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kAccessTokenFile;
    AccessToken token;
    token.value = random_token();
    if (create(file, token.value)) {
        token.created = true;
        return token;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at this path is refused as not a regular
    // file.
    if (::lstat(file.c_str(), &info) != 0) fail(file, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) fail(file, "not a regular file");
    if ((info.st_mode & 077) != 0)
        fail(file,
             "others may read or change it: make it private (chmod 600) or delete it "
             "for a new token");
    // Trimming removes the "\r\n" that create writes after the token.
    token.value = text::trim(text::read_file(file));
    if (!is_token(token.value)) fail(file, "does not hold a token: delete it for a new one");
    return token;
}

bool same_token(std::string_view given, std::string_view token) {
    // The length is no secret (always 64); the bytes are compared all the way.
    if (given.size() != token.size()) return false;
    // Every byte difference is OR-ed into diff, so the loop always runs over the whole token,
    // wherever the first mismatch lies.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ token[i]);
    return diff == 0;
}

}  // namespace skyquilt::cli
