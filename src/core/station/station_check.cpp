// The completeness check of the station description, shared by the window and the tool.
#include "core/station/station_check.hpp"

#include "core/text/trim.hpp"

namespace skyquilt::app {

namespace {

bool is_sign(const std::string& s) { return s == "-" || s == "+"; }

}  // namespace

std::vector<std::string> missing_station_fields(const Observer& o) {
    std::vector<std::string> missing;
    const std::string first = text::upper(o.first_name);
    if (first == "FIRST NAME" || o.first_name.size() < 3) missing.emplace_back("First Name");
    // The default file writes "Your" and the list shows "your": neither is a country.
    if (text::upper(o.country) == "-- SELECT YOUR COUNTRY --") missing.emplace_back("Country");
    const std::string city = text::upper(o.city);
    if (o.city.size() < 3 || city == "CITY" || city == " ") missing.emplace_back("City");
    if (!is_sign(o.lon_sign)) missing.emplace_back("Longitude East or West");
    if (!is_sign(o.lat_sign)) missing.emplace_back("Latitude North or South");
    if (o.frequency.size() < 3) missing.emplace_back("Frequency");
    if (o.receiver.size() < 3) missing.emplace_back("Receiver");
    const auto at = o.email.find('@');
    // The "@" must come third or later (1-based), after a name of two characters at least.
    if (at == std::string::npos || at + 1 < 3) missing.emplace_back("Your email");
    return missing;
}

std::vector<std::string> default_text_fields(const Observer& o) {
    struct Placeholder {
        const char* caption;
        std::string Observer::*field;
        const char* default_text;  // upper case; an empty field is a placeholder too
    };
    static const Placeholder placeholders[] = {
        {"Antenna", &Observer::antenna, "ANTENNA TYPE"},
        {"Azimut", &Observer::azimuth, "*"},
        {"Elevation", &Observer::elevation, "*"},
        {"Pre-Amplifier", &Observer::preamp, "PRE-AMPLIFIER TYPE"},
        {"Receiver", &Observer::receiver, "RECEIVER"},
        {"Observing Method", &Observer::method, "OBSERVING METHOD"},
        {"Computer Type", &Observer::remarks, "COMPUTER TYPE ?"},
    };
    std::vector<std::string> found;
    for (const Placeholder& p : placeholders) {
        const std::string value = text::upper(text::trim(o.*p.field));
        if (value.empty() || value == p.default_text) found.emplace_back(p.caption);
    }
    return found;
}

std::string field_list(const std::vector<std::string>& captions) {
    std::string out;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (i > 0) out += i + 1 == captions.size() ? " and " : ", ";
        out += captions[i];
    }
    return out;
}

}  // namespace skyquilt::app
