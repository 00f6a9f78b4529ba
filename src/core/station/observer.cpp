// The observer station file OBSERVER.INI: alternating key and value lines, read by position.
#include "core/station/observer.hpp"

#include <algorithm>
#include <vector>

#include "core/files/atomic_file.hpp"
#include "core/files/line_file.hpp"
#include "core/station/stored_text.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::app {

namespace {

// The key of each value line, in file order, up to and including "[E]".
struct Field {
    // The key line written just before the value line, exactly as it appears in the file.
    const char* key;
    // A pointer to the Observer member holding the value, so this one table drives writing,
    // saving, checking and loading through ".*".
    std::string Observer::*value;
};

// Built once, on the first call. The order is the file order: load_observer reads by position, so
// moving or inserting an entry shifts every later value. The 23 entries make 46 lines.
const std::vector<Field>& fields() {
    static const std::vector<Field> list = {
        {"[FIRST NAME]", &Observer::first_name},   {"[NAME]", &Observer::name},
        {"[COUNTRY]", &Observer::country},         {"[CITY]", &Observer::city},
        {"[LONGITUDE Deg]", &Observer::lon_deg},   {"[LONGITUDE MN]", &Observer::lon_min},
        {"[LONGITUDE Sec]", &Observer::lon_sec},   {"[LONGITUDE +/-]", &Observer::lon_sign},
        {"[LATITUDE Deg]", &Observer::lat_deg},    {"[LATITUDE MN]", &Observer::lat_min},
        {"[LATITUDE Sec]", &Observer::lat_sec},    {"[LATITUDE +/-]", &Observer::lat_sign},
        {"[LONGITUDE GMAP]", &Observer::lon_gmap}, {"[LATITUDE GMAP]", &Observer::lat_gmap},
        {"[FREQUENCY]", &Observer::frequency},     {"[ANTENNA]", &Observer::antenna},
        {"[AZIMUT Deg]", &Observer::azimuth},      {"[ELEVATION Deg]", &Observer::elevation},
        {"[PRE-AMPLIFIER]", &Observer::preamp},    {"[RECEIVER]", &Observer::receiver},
        {"[OBSERVING METHOD]", &Observer::method}, {"[REMARKS]", &Observer::remarks},
        {"[E]", &Observer::email_scrambled},
    };
    return list;
}

// Control bytes (0x00-0x1F and DEL) and the characters that Windows refuses in names; bytes 0x80
// and above, the Windows-1252 letters, pass unchanged.
bool is_unsafe_in_file_name(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    constexpr std::string_view unsafe = "/\\:*?\"<>|";
    return unsafe.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// XORs each byte with the key, so the length is kept. For example, 'a' (0x61) becomes 0xC4, and
// 0xC4 becomes 'a' again.
std::string scramble_email(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ kEmailKey);
    return out;
}

// Each unsafe byte becomes '_' and the length is kept, so "A/B:C" gives "A_B_C".
std::string safe_file_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (is_unsafe_in_file_name(static_cast<unsigned char>(c))) c = '_';
    }
    // all_of is true on an empty range, so "" also becomes "Name", as do "." and "..", which would
    // otherwise name the folder itself or its parent.
    const bool only_dots = std::all_of(out.begin(), out.end(), [](char c) { return c == '.'; });
    if (only_dots) return "Name";
    return out;
}

// Members left unset (the coordinates, frequency, azimuth and elevation) are written as empty
// value lines. The tail holds only an "[Os]" pair, with no "[Client Appli]" pair.
void write_default_observer(const std::filesystem::path& file, const std::string& email_scrambled) {
    Observer defaults;
    defaults.first_name = "FIRST NAME";
    defaults.name = "NAME";
    defaults.country = "-- Select Your Country --";
    defaults.city = "CITY";
    defaults.antenna = "ANTENNA TYPE";
    defaults.preamp = "PRE-AMPLIFIER TYPE";
    defaults.receiver = "RECEIVER";
    defaults.method = "OBSERVING METHOD";
    defaults.remarks = "Computer type ?";
    defaults.email_scrambled = email_scrambled;
    std::vector<std::string> lines;
    for (const auto& f : fields()) {
        lines.emplace_back(f.key);
        lines.push_back(defaults.*f.value);
    }
    lines.emplace_back("[Os]");
    lines.emplace_back("Computer Os ?");
    text::write_file_atomic(file, text::join_crlf(lines));
}

void check_storable(const Observer& observer) {
    // The scrambled member is skipped here because its stored bytes may be any value.
    for (const auto& f : fields())
        if (f.value != &Observer::email_scrambled)
            refuse_control_characters(f.key, observer.*f.value);
    // The scrambled address holds any byte; the address it stands for is what was typed.
    const std::string email = scramble_email(observer.email_scrambled);
    refuse_control_characters("[E] (the e-mail address)", email);
    refuse_unstorable_email(email);
}

void save_observer(const std::filesystem::path& file, const Observer& observer,
                   const std::string& live_source, const std::string& os_name) {
    // Runs before any line is built, so a refused observer leaves the file as it was.
    check_storable(observer);
    std::vector<std::string> lines;
    for (const auto& f : fields()) {
        lines.emplace_back(f.key);
        // Only the name is trimmed when saved; every other value is written as it stands.
        lines.push_back(f.value == &Observer::name ? text::trim(observer.name) : observer.*f.value);
    }
    // These trailing pairs follow the fields, and load_observer never reads them.
    lines.insert(lines.end(), {"[Client Appli]", live_source, "[Os]", os_name});
    text::write_file_atomic(file, text::join_crlf(lines));
}

Observer load_observer(const std::filesystem::path& file) {
    // Only the fields are read: a huge file costs no more than they do.
    text::LineCursor in(text::read_lines(file, 2 * fields().size(), text::kMaxSettingsLineBytes));
    Observer o;
    for (const auto& f : fields()) {
        // Skips the key line without comparing it, so the values are taken purely by position.
        in.next();
        o.*f.value = in.next();
    }
    // A first name of a single space becomes "First Name".
    if (o.first_name == " ") o.first_name = "First Name";
    // Spaces, dots and dashes in the name become '_', so "Jean-Luc M." gives "Jean_Luc_M_".
    std::replace_if(
        o.name.begin(), o.name.end(), [](char c) { return c == ' ' || c == '.' || c == '-'; }, '_');
    if (o.name.empty()) o.name = "Name";
    o.name_for_files = safe_file_name(text::trim(o.name));
    // Covers a name that trimming leaves empty.
    if (o.name_for_files.empty()) o.name_for_files = "Name";
    if (o.country.empty()) o.country = "-- Select your Country --";
    // The clear address comes from the stored form: the same XOR undoes itself.
    o.email = scramble_email(o.email_scrambled);
    return o;
}

std::uint8_t count_char(std::string_view text, char c) {
    // The count is returned in one byte, so it wraps modulo 256 above 255.
    return static_cast<std::uint8_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace skyquilt::app
