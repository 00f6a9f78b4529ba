// An observer's first steps with the real window: the first run, the station form, saving a
// month, opening a month's file, the scale bar, Exit. Real files in temporary folders.
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "gui_fixture.hpp"
#include "gui_test_classes.hpp"

namespace skyquilt::gui::testing {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::TempDir;

// Types `text` over the edit's text, one key press per character (any character, not only
// those with a key of their own).
void type_into(QLineEdit* edit, const QString& text) {
    // Focus comes first and selectAll second, so the key presses replace the whole text: an edit
    // showing "000" ends up holding only `text`, not "000" followed by it.
    edit->setFocus();
    edit->selectAll();
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
}

// Clicks at the centre of the tab's own rectangle in the page control's tab bar, so the page
// changes through the mouse path a user's click takes; index 0 is the leftmost tab.
void click_tab(TPagesDlg& window, int index) {
    QTabBar* bar = child<QTabWidget>(window, "Page_control")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// x and y are pixels of the picture the "colorimg" label currently shows, not widget coordinates,
// so the tests can pick chart cells by the chart's own geometry.
QColor chart_pixel(TPagesDlg& window, int x, int y) {
    return child<QLabel>(window, "colorimg")->pixmap().toImage().pixelColor(x, y);
}

// A window over a complete station description, past the end of start-up.
std::unique_ptr<TPagesDlg> ready_window(const TempDir& folder) {
    // With a complete observer file in place before the window opens, start-up can finish and
    // enable the month actions, which is what the wait below looks for.
    write_observer_file(folder.path(), complete_observer());
    auto window = open_window(folder.path());
    if (!window) return nullptr;
    QAction* open = child<QAction>(*window, "OpenVESKFile1");
    // An enabled Open VESK File action marks the end of start-up; if it stays disabled for
    // qWaitFor's default time, the caller gets null and its QVERIFY fails.
    if (!QTest::qWaitFor([&] { return open->isEnabled(); })) return nullptr;
    close_message_boxes();  // e.g. a missing "no_file.png" reported at start-up
    return window;
}

// A month with a few counts: day 1 hour 0 = 0, day 5 hour 3 = 17, day 10 hour 12 = 40.
std::filesystem::path write_month(const std::filesystem::path& file) {
    // clear() leaves every cell without data, so only the three cells set here have counts; day 1
    // hour 0 holds a real 0, while day 2 hour 0 stays empty and is drawn black in the chart.
    data::MonthMatrix matrix;
    matrix.clear();
    matrix.at(1, 0) = 0;
    matrix.at(5, 3) = 17;
    matrix.at(10, 12) = 40;
    app::Observer observer = complete_observer();
    // The parent folder may be new, such as archive_062026, so it is created before the file is
    // written.
    std::filesystem::create_directories(file.parent_path());
    data::write_monthly_file(file, matrix, "jul", observer);
    return file;
}

// Chooses `file` in the "Open VESK File" dialog (or cancels it when `file` is empty).
bool open_month(TPagesDlg& window, const std::filesystem::path& file) {
    // Triggering the action opens the dialog without blocking this call, so the lambda polls until
    // a QFileDialog named "dialogopen" is visible; false means it never showed.
    child<QAction>(window, "OpenVESKFile1")->trigger();
    QFileDialog* dialog = nullptr;
    if (!QTest::qWaitFor([&] {
            dialog = child<QFileDialog>(window, "dialogopen");
            return dialog && dialog->isVisible();
        }))
        return false;
    // An empty path rejects the dialog, as a user's Cancel would; the cancelled-open test relies
    // on this to check that the month already shown stays.
    if (file.empty()) {
        dialog->reject();
    } else {
        // Typed into the dialog's file name field, then Enter.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return false;
        // The full path goes into the file name field and Enter accepts it, so no folder browsing
        // inside the dialog is needed.
        type_into(name, QString::fromStdString(file.string()));
        QTest::keyClick(name, Qt::Key_Return);
    }
    return true;
}

}  // namespace

// An empty folder has no OBSERVER.INI, so this is the first run: the window asks for the station
// form and leaves the month controls disabled until it is saved.
void StationFlowTest::first_run_asks_for_the_station_form() {
    TempDir folder;
    auto window = open_window(folder.path());
    QVERIFY(window);
    QTRY_VERIFY(box_saying(kFormReminder));
    QCOMPARE(box_saying(kFormReminder)->windowModality(), Qt::WindowModal);
    // The folders and the two INI files exist at once, even though the form has not been filled in
    // yet.
    for (const char* name : {"data", "img", "vesk", "COLOR.INI", "OBSERVER.INI"})
        QVERIFY2(std::filesystem::exists(folder / name), name);
    QVERIFY(!child<QAction>(*window, "OpenVESKFile1")->isEnabled());
    QVERIFY(!child<QMenu>(*window, "Live1")->menuAction()->isEnabled());
    for (const char* name : {"Button3", "Button4", "Button5", "saveveskbt", "ComboBox1",
                             "ComboBox3", "StringGrid1", "ScrollBar1"})
        QVERIFY2(!child<QWidget>(*window, name)->isEnabled(), name);
    // The question waits for its answer without holding the message loop.
    bool ticked = false;
    // The 20 ms timer can only fire while events keep being handled with the box up; the box must
    // still be visible afterwards, so the tick did not come from the box closing.
    QTimer::singleShot(20, [&] { ticked = true; });
    QTRY_VERIFY(ticked);
    QVERIFY(box_saying(kFormReminder)->isVisible());
    close_message_boxes();
}

void StationFlowTest::typed_station_form_opens_the_gate() {
    TempDir folder;
    auto window = open_window(folder.path());
    QVERIFY(window);
    QTRY_VERIFY(box_saying(kFormReminder));
    close_message_boxes();

    // The hemisphere buttons are clicked before the fields are typed, so no East/West reminder
    // appears while typing.
    QTest::mouseClick(child<QRadioButton>(*window, "east_rbt"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(*window, "north_rbt"), Qt::LeftButton);
    const std::pair<const char*, const char*> typed[] = {
        {"fname_edit", "Jeanne"},
        {"name_edit", "Jean Dupont"},
        {"cityedit", "Lyon"},
        {"long_dedit", "4"},
        {"long_mnedit", "5"},
        {"lat_dedit", "45"},
        {"frequencyedit", "143.050"},
        {"receiveredit", "SDR-1"},
        {"email_edit", "jd@example.org"},
    };
    for (auto [name, text] : typed) type_into(child<QLineEdit>(*window, name), text);
    type_into(child<QComboBox>(*window, "countryselect")->lineEdit(), QStringLiteral("France "));
    QTest::mouseClick(child<QPushButton>(*window, "save_obs"), Qt::LeftButton);

    // Saving is handled through the event loop, so the test waits until Button3 is enabled before
    // checking the other controls, which must already be enabled by then.
    QTRY_VERIFY(child<QPushButton>(*window, "Button3")->isEnabled());
    QVERIFY(child<QAction>(*window, "OpenVESKFile1")->isEnabled());
    QVERIFY(child<QMenu>(*window, "Live1")->menuAction()->isEnabled());
    QVERIFY(child<QWidget>(*window, "StringGrid1")->isEnabled());
    QVERIFY(message_boxes().isEmpty());
    // The coordinates come back normalised, and the name is stored with "_".
    QCOMPARE(child<QLineEdit>(*window, "long_dedit")->text(), QStringLiteral("004"));
    QCOMPARE(child<QLineEdit>(*window, "long_mnedit")->text(), QStringLiteral("05"));
    QCOMPARE(child<QLineEdit>(*window, "long_sedit")->text(), QStringLiteral("00"));
    QVERIFY(child<QRadioButton>(*window, "east_rbt")->isChecked());
    // The name typed as "Jean Dupont" is stored in OBSERVER.INI as "Jean_Dupont".
    QVERIFY(read_bytes(folder / "OBSERVER.INI").find("Jean_Dupont") != std::string::npos);
}

void StationFlowTest::windows_1252_text_crosses_the_window_intact() {
    TempDir folder;
    app::Observer observer = complete_observer();
    observer.city = "Saint-\xC9tienne";  // "É" is one byte in the files
    write_observer_file(folder.path(), observer);
    auto window = open_window(folder.path());
    QVERIFY(window);
    auto* city = child<QLineEdit>(*window, "cityedit");
    // The file's single byte 0xC9 arrives in the edit as U+00C9, so the window decodes the file's
    // bytes as Windows-1252 and not as UTF-8.
    QTRY_COMPARE(city->text(), QStringLiteral("Saint-\u00C9tienne"));

    type_into(city, QStringLiteral("Z\u00FCrich \u00B0"));
    QTest::mouseClick(child<QPushButton>(*window, "save_obs"), Qt::LeftButton);
    const std::string stored = read_bytes(folder / "OBSERVER.INI");
    // The reverse direction: the typed U+00FC and U+00B0 are each stored as one byte, 0xFC and
    // 0xB0, and the edit still shows the text as typed after the save.
    QVERIFY(stored.find("Z\xFCrich \xB0") != std::string::npos);
    QCOMPARE(city->text(), QStringLiteral("Z\u00FCrich \u00B0"));
    close_message_boxes();
}

void StationFlowTest::save_writes_monthly_file_and_png() {
    TempDir folder;
    auto window = ready_window(folder);
    QVERIFY(window);
    click_tab(*window, 1);
    QTest::mouseClick(child<QPushButton>(*window, "Button4"), Qt::LeftButton);  // Clear
    // Month "03" and year "2021" are typed into the editable combos of the save page; they come
    // back in the file names checked below.
    type_into(child<QComboBox>(*window, "ComboBox3")->lineEdit(), QStringLiteral("03"));
    type_into(child<QComboBox>(*window, "ComboBox4")->lineEdit(), QStringLiteral("2021"));
    // The chart page's pair mirrors the choice.
    QCOMPARE(child<QComboBox>(*window, "ComboBox1")->currentText(), QStringLiteral("03"));
    QCOMPARE(child<QComboBox>(*window, "ComboBox2")->currentText(), QStringLiteral("2021"));
    QTest::mouseClick(child<QPushButton>(*window, "Button3"), Qt::LeftButton);

    // The names come from observer name, month and year: "Dupont" + "03" + "2021" gives
    // Dupont_032021vesk.TXT in vesk and Dupont_032021.png in img.
    const auto monthly = folder / "vesk" / "Dupont_032021vesk.TXT";
    const auto png = folder / "img" / "Dupont_032021.png";
    QVERIFY(std::filesystem::exists(monthly));
    const auto lines = text::split_lines(read_bytes(monthly));
    QCOMPARE(lines.size(), std::size_t{49});
    QVERIFY(lines[1].find("??? ") != std::string::npos);  // the cleared month has no data
    QImage chart;
    QVERIFY(chart.load(QString::fromStdString(png.string())));
    QCOMPARE(chart.size(), QSize(371, 251));
    QCOMPARE(child<QLabel>(*window, "veskname")->text(), QStringLiteral("Dupont_032021vesk.TXT"));
    QVERIFY(message_boxes().isEmpty());
}

void StationFlowTest::open_vesk_file_fills_grid_and_chart() {
    TempDir folder;
    auto window = ready_window(folder);
    QVERIFY(window);
    // 06 2026 in the folder name, 07 2026 in the file name: the later month wins.
    const auto file = write_month(folder / "archive_062026" / "Dupont_072026vesk.TXT");
    QVERIFY(open_month(*window, file));

    // Opening a month switches the page control to the "skyquilt" page; QTRY waits, because the
    // file is read after the dialog closes.
    QTRY_COMPARE(child<QTabWidget>(*window, "Page_control")->currentWidget()->objectName(),
                 QStringLiteral("skyquilt"));
    auto* grid = child<QTableWidget>(*window, "StringGrid1");
    // Cells sit at row hour + 1, column day: day 5 hour 3 is item(4, 5), day 10 hour 12 is
    // item(13, 10); trimmed() drops the padding around the digits.
    QCOMPARE(grid->item(4, 5)->text().trimmed(), QStringLiteral("17"));    // day 5, hour 3
    QCOMPARE(grid->item(13, 10)->text().trimmed(), QStringLiteral("40"));  // day 10, hour 12
    QCOMPARE(grid->item(1, 1)->text().trimmed(), QStringLiteral("0"));     // day 1, hour 0
    for (auto [name, text] : {std::pair{"ComboBox1", "07"},
                              {"ComboBox2", "2026"},
                              {"ComboBox3", "07"},
                              {"ComboBox4", "2026"}})
        QCOMPARE(child<QComboBox>(*window, name)->currentText(), QString::fromLatin1(text));
    QCOMPARE(child<QLabel>(*window, "veskname")->text(), QStringLiteral("Dupont_072026vesk.TXT"));
    auto* scale = child<QScrollBar>(*window, "ScrollBar1");
    // With 40 as the month's largest count, the scale bar runs from 0 to 80 and starts at 40.
    QCOMPARE(scale->maximum(), 80);
    QCOMPARE(scale->value(), 40);
    // Cells of the chart: day d, hour h at (5 + 10d .. 14 + 10d, 10 + 10h .. 19 + 10h).
    QCOMPARE(chart_pixel(*window, 110, 135), QColor(255, 0, 0));  // 40 = the maximum
    QCOMPARE(chart_pixel(*window, 20, 15), QColor(0, 67, 255));   // 0
    QCOMPARE(chart_pixel(*window, 30, 15), QColor(0, 0, 0));      // no data
}

void StationFlowTest::cancelled_open_dialog_keeps_the_month() {
    TempDir folder;
    auto window = ready_window(folder);
    QVERIFY(window);
    QVERIFY(open_month(*window, write_month(folder / "Dupont_072026vesk.TXT")));
    auto* grid = child<QTableWidget>(*window, "StringGrid1");
    QTRY_COMPARE(grid->item(4, 5)->text().trimmed(), QStringLiteral("17"));
    click_tab(*window, 0);
    // An empty path cancels the dialog; the grid cell and the file name label must then still show
    // the month opened before.
    QVERIFY(open_month(*window, {}));
    QTRY_COMPARE(child<QTabWidget>(*window, "Page_control")->currentWidget()->objectName(),
                 QStringLiteral("skyquilt"));
    QCOMPARE(grid->item(4, 5)->text().trimmed(), QStringLiteral("17"));
    QCOMPARE(child<QLabel>(*window, "veskname")->text(), QStringLiteral("Dupont_072026vesk.TXT"));
}

void StationFlowTest::scale_bar_at_top_saturates_the_chart() {
    TempDir folder;
    auto window = ready_window(folder);
    QVERIFY(window);
    QVERIFY(open_month(*window, write_month(folder / "Dupont_072026vesk.TXT")));
    auto* scale = child<QScrollBar>(*window, "ScrollBar1");
    QTRY_COMPARE(scale->value(), 40);
    QCOMPARE(scale->orientation(), Qt::Vertical);
    QVERIFY(!scale->invertedAppearance());  // position 0 is the top

    // At 0 every count is at or above the top of the scale: the day 1 hour 0 cell, blue (0, 67,
    // 255) at 40, turns saturated red.
    scale->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(scale->value(), 0);
    QCOMPARE(chart_pixel(*window, 20, 15), QColor(255, 0, 0));  // every count at or above 0
    QCOMPARE(chart_pixel(*window, 30, 15), QColor(0, 0, 0));    // no data stays black

    scale->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(scale->value(), 80);
    const QColor middle = chart_pixel(*window, 110, 135);  // 40 of 80: the green band
    QCOMPARE(middle.green(), 255);
    QVERIFY(middle.red() < 255 && middle.blue() < 255);
}

void StationFlowTest::exit_closes_and_saves_settings() {
    TempDir folder;
    auto window = ready_window(folder);
    QVERIFY(window);
    // Both files are deleted first, so their presence after Exit shows that Exit writes them
    // again; OBSERVER.INI must hold the observer's name.
    std::filesystem::remove(folder / "COLOR.INI");
    std::filesystem::remove(folder / "OBSERVER.INI");
    child<QAction>(*window, "Exit1")->trigger();
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(std::filesystem::exists(folder / "COLOR.INI"));
    QVERIFY(read_bytes(folder / "OBSERVER.INI").find("Dupont") != std::string::npos);
}

}  // namespace skyquilt::gui::testing
