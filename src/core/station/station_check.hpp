// Whether the station description is complete enough to start live mode, and if not, which
// fields a user still has to fill in.
#pragma once

#include <string>
#include <vector>

#include "core/station/observer.hpp"

namespace skyquilt::app {

// The captions of the Observer page's fields that fail the completeness check, in the
// page's order ("First Name", "Country", "City", "Longitude East or West", "Latitude North or
// South", "Frequency", "Receiver", "Your email"); empty when the description is complete.
std::vector<std::string> missing_station_fields(const Observer& observer);

// The captions of the fields that still hold the default file's text (or nothing), in the
// page's order ("Antenna", "Azimut", "Elevation", "Pre-Amplifier", "Receiver", "Observing
// Method", "Computer Type"): they pass the check but show as placeholders on the public
// image, so the window and the tool name them in a note.
std::vector<std::string> default_text_fields(const Observer& observer);

// The captions joined for a sentence: "City, Frequency and Your email".
std::string field_list(const std::vector<std::string>& captions);

}  // namespace skyquilt::app
