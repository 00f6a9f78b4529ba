// The observer's station parameters and the observer station file (OBSERVER.INI).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace skyquilt::app {

// All values are Windows-1252 byte strings, as stored.
struct Observer {
    std::string first_name;
    std::string name;
    std::string name_for_files = "Name";  // the observer name for files
    std::string country;
    std::string city;
    std::string lon_deg, lon_min, lon_sec, lon_sign;  // sign "-" East, "+" West
    std::string lat_deg, lat_min, lat_sec, lat_sign;  // sign "+" North, "-" South
    std::string lon_gmap, lat_gmap;
    std::string frequency;
    std::string antenna;
    std::string azimuth;
    std::string elevation;
    std::string preamp;
    std::string receiver;
    std::string method;
    std::string remarks;
    std::string email;            // clear address
    std::string email_scrambled;  // stored form
    bool operator==(const Observer&) const = default;
};

// The one-byte key of the e-mail scrambling, shared by encoder and decoder.
// Its high bit is set so that no printable ASCII byte of an address becomes CR, LF or any
// other control byte, which would break the line-by-line files that carry the stored form.
inline constexpr unsigned char kEmailKey = 0xA5;

// Byte-wise exclusive-or with kEmailKey; applying it twice gives the input back.
std::string scramble_email(std::string_view bytes);

// Makes the observer name for files safe as part of a file name on Windows and Linux.
std::string safe_file_name(std::string_view name);

void write_default_observer(const std::filesystem::path& file, const std::string& email_scrambled);
// live_source and os_name fill the "[Client Appli]" and "[Os]" pairs.
// Throws std::runtime_error naming the field when a value cannot be kept in the observer file
// (a control character; an e-mail letter that scrambles to a line end).
void check_storable(const Observer& observer);

// Throws as check_storable before writing anything.
void save_observer(const std::filesystem::path& file, const Observer& observer,
                   const std::string& live_source, const std::string& os_name);
// Reads the file (which must exist) by position into an Observer.
Observer load_observer(const std::filesystem::path& file);

std::uint8_t count_char(std::string_view text, char c);

}  // namespace skyquilt::app
