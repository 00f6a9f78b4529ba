// A walk through the window as a new observer would take it, with a screenshot of the whole
// screen at each step: run under a virtual display (xvfb-run) to look at the real rendering,
// message boxes and dialogs included.
//   xvfb-run -s "-screen 0 1280x800x24" gui_tour OUT_FOLDER STATION_FOLDER
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "core/data/monthly_file.hpp"
#include "core/station/settings.hpp"
#include "gui/bindings/message_center.hpp"
#include "gui/pages/about_box.hpp"
#include "gui/pages_dlg.hpp"
#include "gui_fixture.hpp"

namespace {

using namespace skyquilt::gui::testing;

// Set from the first argument before the first screenshot; every shot saves its PNG in this
// folder.
QString out_folder;

// The default 400 ms settle lets the window finish painting, and the whole screen is grabbed, so
// boxes and dialogs over the window appear too.
void shot(const QString& name) { save_screenshot(out_folder, name); }

// Selecting all first makes the typed text replace what the edit held; each character then goes as
// its own key click carrying only its text, as a user's typing does.
void type_into(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
}

// Each tab is clicked at the centre of its rectangle, so the tab bar switches pages through its
// own mouse handling. Shots are named prefix, page number and page name: prefix "1" on the third
// page gives "13_skyquilt".
void all_pages(skyquilt::gui::TPagesDlg& window, const QString& prefix) {
    QTabBar* bar = child<QTabWidget>(window, "Page_control")->tabBar();
    const char* names[] = {"observer", "vesk_data", "skyquilt", "hrofft", "internet"};
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        shot(prefix + QString::number(i + 1) + QLatin1Char('_') + QLatin1String(names[i]));
        // Boxes a page raises are answered before the next click, so they do not stay on screen
        // into the next page's shot.
        close_message_boxes();
    }
}

// An empty `dialog_shot` skips the screenshot of the open dialog.
void open_month(skyquilt::gui::TPagesDlg& window, const std::filesystem::path& month,
                const QString& dialog_shot) {
    child<QAction>(window, "OpenVESKFile1")->trigger();
    // The dialog is looked up only after this wait, giving the triggered action time to create it.
    QTest::qWait(300);
    auto* dialog = child<QFileDialog>(window, "dialogopen");
    if (!dialog_shot.isEmpty()) shot(dialog_shot);
    // Without the dialog there is nothing to type into; the shot above still records what the
    // screen showed.
    if (!dialog) return;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The whole path is typed, and Return accepts the dialog with it.
    type_into(name, QString::fromStdString(month.string()));
    QTest::keyClick(name, Qt::Key_Return);
}

// Fast typing with Tab from the degrees to the minutes, before any hemisphere is chosen.
void type_with_tab(skyquilt::gui::TPagesDlg& window) {
    window.activateWindow();
    // An inactive window is only reported; the walk goes on, so the printed line below tells
    // whether the keys landed.
    if (!QTest::qWaitForWindowActive(&window)) std::printf("the window is not active\n");
    QLineEdit* degrees = child<QLineEdit>(window, "long_dedit");
    degrees->setFocus();
    degrees->selectAll();
    QTest::keyClicks(degrees, QStringLiteral("4"));
    // Tab goes to whichever widget holds the keyboard, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(50);
    // Keys go where the keyboard is, as a user's do.
    for (QChar c : QStringLiteral("21")) {
        // The focus widget is looked up again for each character, so a focus change between the
        // two keys is followed.
        QWidget* target = QApplication::focusWidget();
        if (!target) {
            std::printf("after Tab: no widget has the keyboard\n");
            return;
        }
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), {});
    }
    // The printed text of both edits shows whether "21" reached the minutes or was lost or stayed
    // in the degrees.
    std::printf("after Tab: degrees \"%s\", minutes \"%s\"\n", qPrintable(degrees->text()),
                qPrintable(child<QLineEdit>(window, "long_mnedit")->text()));
}

void fill_form(skyquilt::gui::TPagesDlg& window) {
    // Both hemispheres are chosen before any coordinate is typed.
    QTest::mouseClick(child<QRadioButton>(window, "east_rbt"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(window, "north_rbt"), Qt::LeftButton);
    const std::pair<const char*, const char*> typed[] = {
        {"fname_edit", "Jeanne"},
        {"name_edit", "Jean Dupont"},
        {"cityedit", "Lyon"},
        {"long_dedit", "4"},
        {"long_mnedit", "50"},
        {"long_sedit", "2"},
        {"lat_dedit", "45"},
        {"lat_mnedit", "45"},
        {"lat_sedit", "9"},
        {"longmapedit", "4.8339"},
        {"latgmapedit", "45.7625"},
        {"frequencyedit", "143.050"},
        {"antennaedit", "Yagi 3 el."},
        {"azdeg", "45"},
        {"eld", "10"},
        {"preampliedit", "none"},
        {"receiveredit", "SDR"},
        {"Edit1", "Radio forward scatter"},
        {"computer", "PC Linux"},
        {"email_edit", "jd@example.org"},
    };
    for (auto [name, text] : typed)
        type_into(child<QLineEdit>(window, name), QString::fromLatin1(text));
    // The country is typed into the combo box's own line edit, with the trailing space
    // `complete_observer` also uses.
    type_into(child<QComboBox>(window, "countryselect")->lineEdit(), QStringLiteral("France "));
}

std::filesystem::path write_month(const std::filesystem::path& folder, const QDate& month) {
    skyquilt::data::MonthMatrix matrix;
    // Days 25 to 31 keep whatever `clear` leaves in them.
    matrix.clear();
    // A plausible month: a daily rhythm with a dawn maximum, a few hours without data.
    for (int day = 1; day <= 24; ++day)
        for (int hour = 0; hour < 24; ++hour)
            matrix.at(day, hour) = 8 + (hour < 12 ? hour : 24 - hour) * 3 + (day * 7 + hour) % 9;
    for (int hour = 3; hour < 9; ++hour) matrix.at(12, hour) = -1;
    // A shower: counts over 100, up to six digits.
    for (int hour = 0; hour < 24; ++hour) matrix.at(13, hour) = 100 + hour * 37;
    matrix.at(14, 5) = 4321;
    // 999999 is the largest six-digit count.
    matrix.at(14, 6) = 999999;
    auto observer = complete_observer();
    // Quoted parts are copied as they stand: August 2025 gives "Dupont_082025vesk.TXT".
    const std::string name =
        month.toString(QStringLiteral("'Dupont_'MMyyyy'vesk.TXT'")).toStdString();
    // The file goes under the station's archive folder, not the working folder, which is why
    // `open_month` types its full path.
    const auto file = folder / "archive" / name;
    std::filesystem::create_directories(file.parent_path());
    skyquilt::data::write_monthly_file(file, matrix, "aug", observer);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exit code 2 marks a usage error, apart from the 1 of a window never shown.
    if (argc < 3) {
        std::fprintf(stderr, "usage: gui_tour OUT_FOLDER STATION_FOLDER\n");
        return 2;
    }
    out_folder = QString::fromLocal8Bit(argv[1]);
    // Absolute: the file dialog resolves a typed relative name against its own folder.
    const std::filesystem::path station = std::filesystem::absolute(argv[2]);
    // The working folder on a second disk, named by [Directory]; only the folder exists.
    const std::filesystem::path second = station / "second_disk" / "vesk_station";
    std::filesystem::create_directories(second);
    skyquilt::app::Settings settings;
    settings.working_folder = second.string();
    settings.source_folder = second.string();
    // Both folders in the settings name the empty second-disk folder, so the window starts with
    // nothing in its working folder.
    skyquilt::app::save_settings(station / "COLOR.INI", settings);

    skyquilt::gui::TPagesDlg window(station);
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    shot(QStringLiteral("00_first_start"));
    // The wait lets the box raised on the first start appear for the second shot.
    QTest::qWait(300);
    shot(QStringLiteral("01_first_start_reminder"));
    close_message_boxes();
    // A second pass answers boxes that appear only after the first pass found the screen empty.
    close_message_boxes();
    all_pages(window, QStringLiteral("1"));

    // The walk returns to the first page, the observer form, before typing into it.
    QTest::mouseClick(child<QTabWidget>(window, "Page_control")->tabBar(), Qt::LeftButton, {},
                      child<QTabWidget>(window, "Page_control")->tabBar()->tabRect(0).center());
    shot(QStringLiteral("19_back_to_observer"));
    close_message_boxes();
    type_with_tab(window);
    shot(QStringLiteral("19b_typed_past_reminder"));
    fill_form(window);
    shot(QStringLiteral("20_form_typed"));
    QTest::mouseClick(child<QPushButton>(window, "save_obs"), Qt::LeftButton);
    shot(QStringLiteral("21_form_saved"));
    close_message_boxes();

    open_month(window, write_month(station, QDate(2025, 8, 1)), QStringLiteral("22_open_dialog"));
    shot(QStringLiteral("23_month_opened"));
    close_message_boxes();
    // Prefix "3" names these shots 31 to 35.
    all_pages(window, QStringLiteral("3"));

    child<QAction>(window, "About1")->trigger();
    shot(QStringLiteral("40_about"));
    QTest::mouseClick(
        window.about_box().findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close),
        Qt::LeftButton);
    // Had closing only hidden the box for a moment, it would be back on screen in the next shot.
    QTest::qWait(1200);  // timer ticks and clicks pass: the box stays closed
    shot(QStringLiteral("40b_about_closed"));
    // Making the menu's action active opens it for the screenshot; it is hidden right after.
    window.menuBar()->setActiveAction(child<QMenu>(window, "WebLinks1")->menuAction());
    shot(QStringLiteral("41_web_links"));
    child<QMenu>(window, "WebLinks1")->hide();
    QTest::keyClicks(child<QLineEdit>(window, "longmapedit"), QStringLiteral("..."));
    QTest::keyClicks(child<QLineEdit>(window, "latgmapedit"), QStringLiteral("..."));
    shot(QStringLiteral("42_two_messages"));
    window.messages().open_log();
    shot(QStringLiteral("43_message_log"));
    // The log is closed only if a dialog of that name exists.
    if (auto* log = child<QDialog>(window, "message_log")) log->close();
    close_message_boxes();

    // The current month: the upload image is drawn too.
    open_month(window, write_month(station, QDate::currentDate()), {});
    QTest::qWait(300);
    close_message_boxes();
    QTabBar* bar = child<QTabWidget>(window, "Page_control")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    shot(QStringLiteral("50_current_month_internet"));

    // A window as large as the screen: the chart and the upload image take the room.
    window.resize(window.screen()->availableSize());
    QTest::qWait(300);
    all_pages(window, QStringLiteral("6"));
    // The result is the saved PNGs and printed lines; the exit code does not depend on what they
    // show.
    return 0;
}
