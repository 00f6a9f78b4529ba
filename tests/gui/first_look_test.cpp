// What the window shows at a glance: a reminder gone once answered, no processing panel before
// any processing, the upload counters' label, a month grid and a Save that start unknown.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "core/data/monthly_file.hpp"
#include "gui_fixture.hpp"
#include "gui_test_classes.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::TempDir;

std::unique_ptr<TPagesDlg> station_window(const TempDir& folder) {
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    if (window) {
        QTest::qWait(50);
        close_message_boxes();
    }
    return window;
}

}  // namespace

void FirstLookTest::hemisphere_reminder_goes_once_answered_data() {
    QTest::addColumn<QString>("degrees");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("reminder");
    QTest::newRow("latitude") << "lat_dedit"
                              << "north_rbt"
                              << "Please Check Latitude North or South ?";
    QTest::newRow("longitude") << "long_dedit"
                               << "west_rbt"
                               << "Please Check Longitude East or West ?";
}

void FirstLookTest::hemisphere_reminder_goes_once_answered() {
    QFETCH(QString, degrees);
    QFETCH(QString, button);
    QFETCH(QString, reminder);
    TempDir folder;
    auto window = open_window(folder.path());  // a first run: no hemisphere chosen
    QVERIFY(window);
    close_message_boxes();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* edit = child<QLineEdit>(*window, degrees.toLatin1().constData());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_COMPARE(window->statusBar()->currentMessage(), reminder);
    QTest::mouseClick(child<QRadioButton>(*window, button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void FirstLookTest::a_fresh_window_shows_nothing_it_has_not_done() {
    TempDir folder;
    auto window = station_window(folder);
    QVERIFY(window);
    QVERIFY(!child<QLabel>(*window, "Label19")->isVisible());  // "Processing data -->"
    QCOMPARE(child<QLabel>(*window, "transfertaborded")->text(),
             QStringLiteral("Transfer aborted : 0"));
    // The grid is empty, and a Save at once writes unknown hours, as it shows them.
    auto* grid = child<QTableWidget>(*window, "StringGrid1");
    for (int day = 1; day <= 31; ++day) {
        const QTableWidgetItem* cell = grid->item(1, day);
        QVERIFY(!cell || cell->text().isEmpty());
    }
    QTest::mouseClick(child<QPushButton>(*window, "Button3"), Qt::LeftButton);
    data::MonthMatrix saved;
    data::read_monthly_file(folder.path() / "vesk" / "Dupont_MonthYearvesk.TXT", saved);
    data::MonthMatrix unknown;
    unknown.clear();
    QVERIFY(saved == unknown);
    close_message_boxes();
}

}  // namespace skyquilt::gui::testing
