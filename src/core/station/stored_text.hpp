// What a settings file can keep in a value: the files hold one value a line, so a value with a
// line end would shift every field after it (and could write a field of its own, a password
// say). A value holding any control character is refused, with its field's name, before
// anything is written.
#pragma once

#include <string_view>

namespace skyquilt::app {

// True when `value` holds a byte below 0x20 (line ends, tab, NUL...) or DEL.
bool has_control_character(std::string_view value);

// Throws std::runtime_error naming `field` when `value` holds a control character.
void refuse_control_characters(std::string_view field, std::string_view value);

// Throws std::runtime_error when the e-mail (Windows-1252 bytes) holds a letter that its
// scrambling turns into a line end (the diaeresis and the macron sign): it would read back
// cut. An e-mail address needs neither.
void refuse_unstorable_email(std::string_view email);

}  // namespace skyquilt::app
