// The station page's access token.
#include "report/access_token.hpp"

#include <random>
#include <stdexcept>

#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::report {

namespace {

// Sixty-four hexadecimal digits, four bits each.
constexpr std::size_t kTokenDigits = 64;

// Each draw gives up to eight digits, lowest four bits first; with a 32-bit unsigned, eight draws
// fill the 64 digits.
std::string random_token() {
    // std::random_device reads the system's entropy source (getrandom) on Linux.
    std::random_device entropy;
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    while (token.size() < kTokenDigits) {
        unsigned word = entropy();
        for (int i = 0; i < 8 && token.size() < kTokenDigits; ++i, word >>= 4)
            token += kHex[word & 0xf];
    }
    return token;
}

// Lower-case hexadecimal only, exactly 64 digits: "ABC…" or a shorter string is refused.
bool is_token(const std::string& text) {
    return text.size() == kTokenDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("access token " + app::path_text(file) + ": " + why);
}

// Made only when the name is free, so that two programs starting at once agree on one token.
bool create(const std::filesystem::path& file, const std::string& token) {
    app::OsFile out = app::create_private_file(file);
    if (!out.is_open()) {
        if (app::last_os_error_was_existing()) return false;
        fail(file, app::last_os_error());
    }
    // The first error is the one reported: a failed write keeps its message even if the close then
    // fails too.
    const bool written = app::write_all(out, token + "\r\n");
    std::string why = written ? "" : app::last_os_error();
    if (!out.close() && written) why = app::last_os_error();
    // A file left half written is removed, so the next start creates a fresh token instead of
    // failing the check that the file holds one.
    if (!why.empty()) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        fail(file, why);
    }
    return true;
}

}  // namespace

// A new token is drawn first but kept only if its file could be made; otherwise the file already
// there is opened, checked to be regular and private, and its content must pass is_token.
AccessToken load_or_create_token(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kAccessTokenFile;
    AccessToken token;
    token.value = random_token();
    if (create(file, token.value)) {
        token.created = true;
        return token;
    }
    const app::OsFile existing = app::open_file(file, app::Access::read, true);
    const auto facts = existing.is_open() ? app::facts_of(existing) : std::nullopt;
    if (!facts) fail(file, app::last_os_error());
    if (facts->kind != app::FileKind::regular) fail(file, "not a regular file");
    if (app::exposed_to_others(file))
        fail(file,
             "others may read or change it: make it private (chmod 600) or delete it "
             "for a new token");
    // Trimming drops the "\r\n" that create writes after the digits.
    token.value = text::trim(text::read_file(file));
    if (!is_token(token.value)) fail(file, "does not hold a token: delete it for a new one");
    return token;
}

bool same_token(std::string_view given, std::string_view token) {
    // The length is no secret (always 64); the bytes are compared all the way.
    if (given.size() != token.size()) return false;
    // Every byte's difference is ORed in, so the loop runs the full length wherever the first
    // mismatch is.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ token[i]);
    return diff == 0;
}

}  // namespace skyquilt::report
