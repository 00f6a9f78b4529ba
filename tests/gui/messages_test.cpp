// Messages on screen: one box at a time, copies not stacked, the others waiting in a log,
// and no box holding up the timers.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "gui/message_center.hpp"
#include "gui_fixture.hpp"
#include "gui_test_classes.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::TempDir;

const QString kLongitudeDots = QStringLiteral("Error in area : Longitude decimal -> 2 dot ?");
const QString kLatitudeDots = QStringLiteral("Error in area : Latitude decimal -> 2 dot ?");

// A window past the first run's reminder, with no box on screen.
std::unique_ptr<TPagesDlg> quiet_window(const TempDir& folder) {
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    if (window) {
        QTest::qWait(50);
        close_message_boxes();
    }
    return window;
}

QStringList shown_texts() {
    QStringList texts;
    for (QMessageBox* box : message_boxes()) texts << box->text();
    return texts;
}

}  // namespace

void MessagesTest::repeated_message_shows_one_box() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    // Every keystroke after the second dot reports it again.
    QTest::keyClicks(child<QLineEdit>(*window, "longmapedit"), QStringLiteral("4.8.5.1"));
    QTRY_COMPARE(shown_texts(), QStringList{kLongitudeDots});
    QTest::qWait(50);
    QCOMPARE(shown_texts(), QStringList{kLongitudeDots});
    int logged = 0;
    for (const auto& entry : window->messages().queue().log())
        logged += entry.message.text == kLongitudeDots.toStdString();
    QCOMPARE(logged, 4);  // 4.8. 4.8.5 4.8.5. 4.8.5.1
    QCOMPARE(window->messages().queue().waiting(), std::size_t{0});
    close_message_boxes();
}

void MessagesTest::waiting_message_follows_when_box_closes() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    QTest::keyClicks(child<QLineEdit>(*window, "longmapedit"), QStringLiteral("4.8."));
    QTest::keyClicks(child<QLineEdit>(*window, "latgmapedit"), QStringLiteral("45.7.2"));
    QTRY_COMPARE(shown_texts(), QStringList{kLongitudeDots});
    QCOMPARE(window->messages().queue().waiting(), std::size_t{1});
    QVERIFY(window->messages().log_button()->text().contains(QStringLiteral("1 waiting")));

    message_boxes().first()->accept();
    QTRY_COMPARE(shown_texts(), QStringList{kLatitudeDots});
    QCOMPARE(window->messages().queue().waiting(), std::size_t{0});
    close_message_boxes();
    QTest::qWait(20);
    QVERIFY(message_boxes().isEmpty());
}

void MessagesTest::box_from_timer_tick_does_not_block_timers() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    int ticks = 0;
    int returned = 0;
    QTimer live;
    QObject::connect(&live, &QTimer::timeout, [&] {
        ++ticks;
        window->messages().post(
            model::Message{"Cannot read the followed file", model::MessageKind::Error, false});
        ++returned;  // reached at once: the box does not hold the tick
    });
    live.start(5);
    QTRY_VERIFY(ticks >= 10);
    live.stop();
    QCOMPARE(returned, ticks);
    QCOMPARE(shown_texts(), QStringList{QStringLiteral("Cannot read the followed file")});
    QCOMPARE(window->messages().queue().waiting(), std::size_t{0});
    close_message_boxes();
}

void MessagesTest::question_puts_informative_box_aside() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    MessageCenter& messages = window->messages();
    messages.post(model::Message{"Cannot load the picture", model::MessageKind::Error, false});
    messages.post(model::Message{"Fill OBSERVER form in first please !",
                                 model::MessageKind::Confirmation, true});
    QTRY_COMPARE(shown_texts(), QStringList{kFormReminder});
    QCOMPARE(message_boxes().first()->windowModality(), Qt::WindowModal);
    // The same question again while it waits for its answer: still one box.
    messages.post(model::Message{"Fill OBSERVER form in first please !",
                                 model::MessageKind::Confirmation, true});
    QTest::qWait(20);
    QCOMPARE(shown_texts(), QStringList{kFormReminder});

    message_boxes().first()->accept();
    QTRY_COMPARE(shown_texts(), QStringList{QStringLiteral("Cannot load the picture")});
    close_message_boxes();
}

void MessagesTest::log_dialog_lists_every_message() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    QTest::keyClicks(child<QLineEdit>(*window, "longmapedit"), QStringLiteral("1.2."));
    QTest::keyClicks(child<QLineEdit>(*window, "latgmapedit"), QStringLiteral("3.4."));
    QPushButton* button = window->messages().log_button();
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* log = child<QPlainTextEdit>(*window, "message_log_text");
    QVERIFY(log);
    QVERIFY(log->isVisible());
    QVERIFY(log->toPlainText().contains(kLongitudeDots));
    QVERIFY(log->toPlainText().contains(kLatitudeDots));
    close_message_boxes();
}

}  // namespace skyquilt::gui::testing
