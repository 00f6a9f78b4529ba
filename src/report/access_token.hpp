// The station page's access token: a random secret kept in the working folder (mode 0600),
// asked of every request when the page listens on an address other than the computer's own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace skyquilt::report {

inline constexpr const char* kAccessTokenFile = "serve-token.txt";

struct AccessToken {
    std::string value;     // 64 hexadecimal digits
    bool created = false;  // made by this call: the only time it is shown
};

// Reads the folder's token, or makes one (256 random bits) when there is none. Throws
// std::runtime_error naming the file when it cannot be made or read, when others may read or
// write it, or when it does not hold a token.
AccessToken load_or_create_token(const std::filesystem::path& folder);

// Compares in a time that does not depend on where the texts differ.
bool same_token(std::string_view given, std::string_view token);

}  // namespace skyquilt::report
