// Windows-1252 byte strings <-> QString, at the one place where the program's text meets Qt.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/text/cp1252.hpp"

namespace skyquilt::gui {

inline QString qt_text(std::string_view cp1252) {
    const std::string utf8 = text::utf8_from_cp1252(cp1252);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string bytes_text(const QString& shown) {
    const QByteArray utf8 = shown.toUtf8();
    return text::cp1252_from_utf8(std::string_view(utf8.constData(), utf8.size()));
}

}  // namespace skyquilt::gui
