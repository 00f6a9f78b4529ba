// What a new user met in the window: the About box's own Close button, counts of six digits
// in the month grid, fast typing past a coordinate reminder.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/data/monthly_file.hpp"
#include "core/station/program_options.hpp"
#include "gui/bindings/message_center.hpp"
#include "gui/pages/about_box.hpp"
#include "gui/widgets/scaled_picture.hpp"
#include "gui_fixture.hpp"
#include "gui_test_classes.hpp"
#include "model/model.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::TempDir;

// Sends each character of `text` to whichever widget has the keyboard, as fingers do.
void type_keys(const QString& text) {
    for (QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), {});
    }
}

}  // namespace

void NewUserTest::about_close_button_closes_the_box_for_good() {
    TempDir folder;
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    QVERIFY(window);
    close_message_boxes();
    auto* about = child<Tabout>(*window, "about");
    child<QAction>(*window, "About1")->trigger();
    QVERIFY(about->isVisible());
    QAbstractButton* close = about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(about->isHidden());
    QVERIFY(!window->model().state().window.about_visible);
    // The next copy of the state (any click or timer tick) leaves it closed.
    window->sync();
    QVERIFY(about->isHidden());
}

void NewUserTest::hrofft_page_without_a_picture_says_so() {
    TempDir folder;
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    QVERIFY(window);
    close_message_boxes();
    auto* picture = child<QLabel>(*window, "Image1");
    QCOMPARE(picture->text(), QStringLiteral("No HROFFT picture yet: start Live > HROFFT"));
    QVERIFY(picture->pixmap().isNull());
}

void NewUserTest::month_grid_shows_six_digit_counts_whole() {
    TempDir folder;
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    QVERIFY(window);
    close_message_boxes();
    data::MonthMatrix matrix;
    matrix.clear();
    matrix.at(1, 0) = 100;
    matrix.at(15, 12) = 4321;
    matrix.at(31, 23) = 999999;  // the largest count the file's six-character cells hold
    const auto file = folder / "vesk" / "Dupont_072026vesk.TXT";
    data::write_monthly_file(file, matrix, "jul", complete_observer());
    window->model().month.procopenveskfile(file);
    window->sync();

    auto* grid = child<QTableWidget>(*window, "StringGrid1");
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.features = QStyleOptionViewItem::HasDisplay;
    for (auto [day, hour] : {std::pair{1, 0}, {15, 12}, {31, 23}}) {
        const QModelIndex index = grid->model()->index(hour + 1, day);
        option.text = index.data().toString();
        const int needed = grid->itemDelegate()->sizeHint(option, index).width();
        QVERIFY2(grid->columnWidth(day) >= needed,
                 qPrintable(QStringLiteral("day %1 shows \"%2\" in %3 px, needs %4 px")
                                .arg(day)
                                .arg(option.text)
                                .arg(grid->columnWidth(day))
                                .arg(needed)));
    }
    QCOMPARE(grid->item(24, 31)->text(), QStringLiteral("999999"));
    // Every day can be reached: the grid scrolls when the window is narrower than the month.
    QVERIFY(grid->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
}

void NewUserTest::typing_past_a_coordinate_reminder_loses_no_key() {
    TempDir folder;
    auto window = open_window(folder.path());
    QVERIFY(window);
    QTRY_VERIFY(box_saying(kFormReminder));
    close_message_boxes();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* degrees = child<QLineEdit>(*window, "long_dedit");
    auto* minutes = child<QLineEdit>(*window, "long_mnedit");
    degrees->setFocus();
    QTRY_VERIFY(degrees->hasFocus());
    degrees->selectAll();  // the page shows "000"; the user types over it
    minutes->selectAll();
    type_keys(QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Neither East nor West is checked: the reminder shows while the user types on.
    const QString reminder = QStringLiteral("Please Check Longitude East or West ?");
    QTRY_COMPARE(window->statusBar()->currentMessage(), reminder);
    type_keys(QStringLiteral("21"));
    QCOMPARE(degrees->text(), QStringLiteral("4"));
    QCOMPARE(minutes->text(), QStringLiteral("21"));
    QVERIFY(minutes->hasFocus());
    // The same for the second dot of a decimal coordinate, typed in one go.
    auto* decimal = child<QLineEdit>(*window, "longmapedit");
    decimal->setFocus();
    type_keys(QStringLiteral("4.8.35"));
    QCOMPARE(decimal->text(), QStringLiteral("4.8.35"));
    QTRY_COMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Error in area : Longitude decimal -> 2 dot ?"));
    QTest::qWait(20);
    QVERIFY(message_boxes().isEmpty());
    // Both stay readable in the log.
    int logged = 0;
    for (const auto& entry : window->messages().queue().log())
        logged += QString::fromStdString(entry.message.text) == reminder;
    QCOMPARE(logged, 1);
}

void NewUserTest::pictures_grow_by_whole_factors_and_stay_crisp() {
    TempDir folder;
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    QVERIFY(window);
    close_message_boxes();
    const QSize smallest = window->minimumSize();
    auto* tabs = child<QTabWidget>(*window, "Page_control");
    for (const char* names : {"skyquilt/colorimg", "internet_sheet/ftp_img"}) {
        const QStringList page_and_picture = QString::fromLatin1(names).split(u'/');
        tabs->setCurrentWidget(tabs->findChild<QWidget*>(page_and_picture[0]));
        auto* picture = tabs->findChild<ScaledPicture*>(page_and_picture[1]);
        QVERIFY(picture);
        const QImage source = picture->pixmap().toImage();
        QVERIFY(!source.isNull());

        window->resize(2000, 1400);
        QTRY_VERIFY2(picture->scale() >= 2, names);
        QTRY_COMPARE(picture->size(), source.size() * picture->scale() + QSize(2, 2));
        const int k = picture->scale();
        const QImage shown = picture->grab().toImage();
        // Every source pixel becomes a k x k block of the same colour: no blur at the edges.
        for (int y = 0; y < source.height(); y += 7)
            for (int x = 0; x < source.width(); x += 5)
                for (int d = 0; d < k; ++d)
                    QVERIFY2(shown.pixel(1 + k * x + d, 1 + k * y + d) == source.pixel(x, y),
                             qPrintable(QStringLiteral("%1: (%2, %3) at x%4")
                                            .arg(QString::fromLatin1(names))
                                            .arg(x)
                                            .arg(y)
                                            .arg(k)));

        // The window shrinks back to its minimum, and the picture with it.
        window->resize(smallest);
        QTRY_COMPARE(picture->scale(), 1);
        QCOMPARE(window->minimumSize(), smallest);
        QTRY_COMPARE(window->size(), smallest);
    }
}

void NewUserTest::station_clock_choices_are_saved_as_made() {
    TempDir folder;
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    QVERIFY(window);
    close_message_boxes();
    auto* local = child<QRadioButton>(*window, "clock_local");
    auto* ut = child<QRadioButton>(*window, "clock_ut");
    QVERIFY(local->isChecked());
    QTest::mouseClick(ut, Qt::LeftButton);
    auto* hours = child<QLineEdit>(*window, "silence_hours");
    hours->selectAll();
    QTest::keyClicks(hours, QStringLiteral("12"));
    window->sync();
    QVERIFY(ut->isChecked());
    QVERIFY(!local->isChecked());
    QCOMPARE(hours->text(), QStringLiteral("12"));
    const app::ProgramOptions saved = app::load_program_options(folder / "SKYQUILT.INI");
    QVERIFY(saved.clock_ut);
    QCOMPARE(saved.silence_hours, 12);
}

}  // namespace skyquilt::gui::testing
