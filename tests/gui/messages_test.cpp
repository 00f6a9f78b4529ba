// Messages on screen: one box at a time, copies not stacked, the others waiting in a log,
// and no box holding up the timers.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "gui/bindings/message_center.hpp"
#include "gui_fixture.hpp"
#include "gui_test_classes.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::TempDir;

// Two reports of the kind a live tick makes.
const QString kFileMissing = QStringLiteral("Cannot read the followed file");
const QString kPictureMissing = QStringLiteral("Cannot load the picture");

// Wraps the text as an Information message; the tests later match log entries against the same
// text turned back with toStdString.
void post(TPagesDlg& window, const QString& text) {
    window.messages().post(
        model::Message{text.toStdString(), model::MessageKind::Information, false});
}

// A window past the first run's reminder, with no box on screen.
std::unique_ptr<TPagesDlg> quiet_window(const TempDir& folder) {
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    if (window) {
        // The short wait lets any box raised while the window opens appear first, so closing now
        // leaves none to show up in a later shown_texts().
        QTest::qWait(50);
        close_message_boxes();
    }
    return window;
}

// Texts of the boxes on screen, in message_boxes() order; comparing against a one-item list fails
// on a second box as well as on a wrong one.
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
    // A tick that meets the same trouble every second reports it again and again.
    for (int tick = 0; tick < 4; ++tick) post(*window, kFileMissing);
    QTRY_COMPARE(shown_texts(), QStringList{kFileMissing});
    // The pause after the first match checks that no copy turns up late, not only that one box
    // came first.
    QTest::qWait(50);
    QCOMPARE(shown_texts(), QStringList{kFileMissing});
    // All four posts reach the log even though only one box is shown.
    int logged = 0;
    for (const auto& entry : window->messages().queue().log())
        logged += entry.message.text == kFileMissing.toStdString();
    QCOMPARE(logged, 4);
    // Copies of the shown message do not queue behind it either.
    QCOMPARE(window->messages().queue().waiting(), std::size_t{0});
    close_message_boxes();
}

void MessagesTest::waiting_message_follows_when_box_closes() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    post(*window, kFileMissing);
    post(*window, kPictureMissing);
    post(*window, kPictureMissing);
    QTRY_COMPARE(shown_texts(), QStringList{kFileMissing});
    // Three posts give one box and one waiting entry: the repeated picture message counts once
    // while it waits.
    QCOMPARE(window->messages().queue().waiting(), std::size_t{1});
    QVERIFY(window->messages().log_button()->text().contains(QStringLiteral("1 waiting")));

    // Accepting the shown box is what lets the waiting message take its place.
    message_boxes().first()->accept();
    QTRY_COMPARE(shown_texts(), QStringList{kPictureMissing});
    QCOMPARE(window->messages().queue().waiting(), std::size_t{0});
    close_message_boxes();
    // Gives a box that would still follow time to appear before checking that none does.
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
    // A 5 ms interval reaches the ten ticks quickly, so a blocking box would stall the loop and
    // fail QTRY.
    live.start(5);
    QTRY_VERIFY(ticks >= 10);
    live.stop();
    // Equal counts show post returned on every tick while the box stayed open.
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
    // The confirmation, posted after the error, is the box shown; the error waits aside.
    QTRY_COMPARE(shown_texts(), QStringList{kFormReminder});
    // Window-modal: the question blocks only this window, not the application's event loop.
    QCOMPARE(message_boxes().first()->windowModality(), Qt::WindowModal);
    // The same question again while it waits for its answer: still one box.
    messages.post(model::Message{"Fill OBSERVER form in first please !",
                                 model::MessageKind::Confirmation, true});
    QTest::qWait(20);
    QCOMPARE(shown_texts(), QStringList{kFormReminder});

    message_boxes().first()->accept();
    // Once the question is answered, the informative box put aside comes back.
    QTRY_COMPARE(shown_texts(), QStringList{QStringLiteral("Cannot load the picture")});
    close_message_boxes();
}

void MessagesTest::log_dialog_lists_every_message() {
    TempDir folder;
    auto window = quiet_window(folder);
    QVERIFY(window);
    post(*window, kFileMissing);
    post(*window, kPictureMissing);
    QPushButton* button = window->messages().log_button();
    // The log button is enabled once messages have been posted.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // Clicking the button opens the log dialog, found by the object name of its text widget.
    auto* log = child<QPlainTextEdit>(*window, "message_log_text");
    QVERIFY(log);
    QVERIFY(log->isVisible());
    QVERIFY(log->toPlainText().contains(kFileMissing));
    QVERIFY(log->toPlainText().contains(kPictureMissing));
    close_message_boxes();
}

}  // namespace skyquilt::gui::testing
