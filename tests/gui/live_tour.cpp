// Live mode in the window as an observer starts it: a Live menu entry, its dialog answered
// with a source file, then screenshots of the pages while the live timer runs. Run under a
// virtual display:
//   xvfb-run -s "-screen 0 1280x800x24" live_tour OUT_FOLDER STATION_FOLDER MENU_ITEM FILE
// MENU_ITEM is the Live entry's object name (MSD1, SpectrumLab1, MAnalyzerfile1, Meteorv801,
// AllVESKfiles1, HROFFT1).
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "gui/pages_dlg.hpp"
#include "gui_fixture.hpp"

namespace {

using namespace skyquilt::gui::testing;

QString out_folder;

void shot(const QString& name) { save_screenshot(out_folder, name); }

void show_page(skyquilt::gui::TPagesDlg& window, int index, const QString& name) {
    QTabBar* bar = child<QTabWidget>(window, "Page_control")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    shot(name);
    close_message_boxes();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: live_tour OUT_FOLDER STATION_FOLDER MENU_ITEM FILE\n");
        return 2;
    }
    out_folder = QString::fromLocal8Bit(argv[1]);
    const std::filesystem::path station = argv[2];
    const QString item = QString::fromLocal8Bit(argv[3]);
    const QString file = QString::fromLocal8Bit(argv[4]);

    skyquilt::gui::TPagesDlg window(station);
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QTest::qWait(300);
    close_message_boxes();
    child<QAction>(window, item.toLatin1().constData())->trigger();
    QTest::qWait(500);
    shot(item + QStringLiteral("_1_dialog"));
    close_message_boxes();  // "Run HROFFT before !" comes before the dialog
    QTest::qWait(500);
    QFileDialog* dialog = window.findChild<QFileDialog*>(QStringLiteral("dialogopen"));
    if (!dialog || !dialog->isVisible())
        dialog = window.findChild<QFileDialog*>(QStringLiteral("Openpng"));
    if (!dialog) return 1;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(file);
    QTest::keyClick(name, Qt::Key_Return);
    QTest::qWait(2500);  // a few live ticks
    shot(item + QStringLiteral("_2_started"));
    close_message_boxes();
    show_page(window, 2, item + QStringLiteral("_3_chart"));
    show_page(window, 3, item + QStringLiteral("_4_hrofft"));
    show_page(window, 4, item + QStringLiteral("_5_internet"));
    return 0;
}
