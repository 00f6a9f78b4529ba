// Refusing values a settings file cannot keep.
#include "core/station/stored_text.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/station/observer.hpp"

namespace skyquilt::app {

bool has_control_character(std::string_view value) {
    // Bytes are cast to unsigned char so that those from 0x80 up are not read as negative and
    // taken for control characters. An empty value holds none and passes.
    return std::any_of(value.begin(), value.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

void refuse_control_characters(std::string_view field, std::string_view value) {
    if (has_control_character(value))
        throw std::runtime_error(std::string(field) +
                                 " holds a control character (a line end, a tab or another "
                                 "invisible one), which the settings file cannot keep: nothing "
                                 "was saved");
}

void refuse_unstorable_email(std::string_view email) {
    const std::string scrambled = scramble_email(email);
    // The scrambled form is what gets checked: an address with no line end of its own is still
    // refused when scrambling yields a CR or LF.
    if (scrambled.find_first_of("\r\n") != std::string::npos)
        throw std::runtime_error(
            "the e-mail address holds a diaeresis or a macron sign, which the observer file "
            "would keep as a line end: an e-mail address needs neither. Nothing was saved");
}

}  // namespace skyquilt::app
