// A station keeper's round in the window, with screenshots: live mode started from the Live
// menu, an upload by Start (the status line and the log), Exit's question while live mode
// runs, "Stop live mode", then a first run elsewhere whose form reminder names the missing
// fields. Run under a virtual display:
//   xvfb-run -s "-screen 0 1280x800x24" keeper_tour OUT_FOLDER STATION_FOLDER MSD_FILE EMPTY_FOLDER
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "gui/bindings/message_center.hpp"
#include "gui/pages_dlg.hpp"
#include "gui_fixture.hpp"

namespace {

using namespace skyquilt::gui::testing;

QString out_folder;

void shot(const QString& name) { save_screenshot(out_folder, name); }

QAction* bar_action(skyquilt::gui::TPagesDlg& window, const char* name) {
    for (QAction* a : window.menuBar()->actions())
        if (a->objectName() == QLatin1String(name)) return a;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: keeper_tour OUT_FOLDER STATION_FOLDER MSD_FILE EMPTY_FOLDER\n");
        return 2;
    }
    out_folder = QString::fromLocal8Bit(argv[1]);
    {
        skyquilt::gui::TPagesDlg window(argv[2]);
        window.showMaximized();
        if (!QTest::qWaitForWindowExposed(&window)) return 1;
        QTest::qWait(300);
        close_message_boxes();
        child<QAction>(window, "MSD1")->trigger();
        QTest::qWait(500);
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dialogopen"));
        if (!dialog) return 1;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QString::fromLocal8Bit(argv[3]));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::qWait(1500);
        close_message_boxes();
        child<QTabWidget>(window, "Page_control")->setCurrentIndex(4);
        QTest::qWait(300);
        close_message_boxes();
        QTest::mouseClick(child<QPushButton>(window, "ftp_start"), Qt::LeftButton);
        QTest::qWait(3000);
        shot(QStringLiteral("keeper_1_uploaded"));
        close_message_boxes();
        window.messages().open_log();
        shot(QStringLiteral("keeper_2_log"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("message_log")) w->close();
        bar_action(window, "Exit1")->trigger();
        shot(QStringLiteral("keeper_3_exit_question"));
        if (auto* box = window.findChild<QMessageBox*>(QStringLiteral("exit_question")))
            box->button(QMessageBox::No)->click();
        bar_action(window, "StopLive1")->trigger();
        shot(QStringLiteral("keeper_4_stopped"));
    }
    {
        skyquilt::gui::TPagesDlg window(argv[4]);
        window.showMaximized();
        if (!QTest::qWaitForWindowExposed(&window)) return 1;
        shot(QStringLiteral("keeper_5_form_reminder"));
        close_message_boxes();
    }
    return 0;
}
