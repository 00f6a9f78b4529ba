// DejaVu Sans from the folder "fonts" beside the program.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include "gui/widgets/window_font.hpp"

namespace skyquilt::gui {

void use_window_font() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    bool loaded = false;
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(folder + QLatin1String(file)) >= 0) loaded = true;
    }
    // Without the fonts (a copy missing its fonts folder) the system's font stands in.
    if (loaded) QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

}  // namespace skyquilt::gui
