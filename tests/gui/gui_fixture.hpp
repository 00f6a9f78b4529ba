// Helpers for the window tests: a station folder, the window opened in it, named children.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/station/observer.hpp"
#include "gui/pages_dlg.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::gui::testing {

// A station description that passes the completeness check.
inline app::Observer complete_observer() {
    app::Observer o;
    o.first_name = "Jeanne";
    o.name = "Dupont";
    o.name_for_files = "Dupont";
    o.country = "France ";
    o.city = "Lyon";
    o.lon_deg = "004";
    o.lon_min = "50";
    o.lon_sec = "00";
    o.lon_sign = "-";
    o.lat_deg = "45";
    o.lat_min = "45";
    o.lat_sec = "00";
    o.lat_sign = "+";
    o.frequency = "143.050";
    o.antenna = "Yagi 3 el.";
    o.azimuth = "045";
    o.elevation = "10";
    o.preamp = "none";
    o.receiver = "SDR";
    o.method = "VESK FILE";
    o.remarks = "PC";
    o.email = "jd@example.org";
    o.email_scrambled = app::scramble_email(o.email);
    return o;
}

inline void write_observer_file(const std::filesystem::path& folder, const app::Observer& o) {
    app::save_observer(folder / "OBSERVER.INI", o, "", "Linux");
}

// The window opened and shown in `folder`, its first page's check run.
inline std::unique_ptr<TPagesDlg> open_window(const std::filesystem::path& folder) {
    auto window = std::make_unique<TPagesDlg>(folder);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
}

template <class W>
W* child(QObject& root, const char* name) {
    return root.findChild<W*>(QString::fromLatin1(name));
}

// Every message box now on screen.
inline QList<QMessageBox*> message_boxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes << box;
    return boxes;
}

inline QMessageBox* box_saying(const QString& text) {
    for (QMessageBox* box : message_boxes())
        if (box->text() == text) return box;
    return nullptr;
}

inline const QString kFormReminder = QStringLiteral("Fill OBSERVER form in first please !");

// Answers every box on screen, including those that come back or follow once the one in
// front is answered.
inline void close_message_boxes() {
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::processEvents();  // boxes appear on the loop's next turn
        const QList<QMessageBox*> boxes = message_boxes();
        if (boxes.isEmpty()) return;
        for (QMessageBox* box : boxes) box->accept();
    }
}

// The screen as a person sees it, saved as `folder`/`name`.png for the tours run by hand under
// xvfb-run; its path is printed, one line each. `settle_ms` lets the window finish painting.
inline void save_screenshot(const QString& folder, const QString& name, int settle_ms = 400) {
    if (settle_ms > 0) QTest::qWait(settle_ms);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
    std::fflush(stdout);
}

}  // namespace skyquilt::gui::testing
