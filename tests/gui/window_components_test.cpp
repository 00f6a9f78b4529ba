// The window builds with every named component, on the right page, with the captions,
// limits, lists, menu entries and timers the program gives them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "core/version.hpp"
#include "gui/bindings/state_binding.hpp"
#include "gui/pages/about_box.hpp"
#include "gui/widgets/widget_factory.hpp"
#include "gui_fixture.hpp"
#include "gui_test_classes.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::gui::testing {
namespace {

// The observer page's country list as the network publishes it; trailing blanks included.
// clang-format off
const char* const kExpectedCountries[] = {
    "Aden ", "Albania ", "Alderney ", "Algeria ", "Andorra ", "Angola ", "Argentina ", "Armenia ",
    "Australia ", "Austria ", "Azerbaijan ", "Bahrain ", "Bangladesh ", "Barbados ", "Belarus ",
    "Belgium ", "Benin ", "Beorgia ", "Bhutan", "Bosnia-Herzegovina", "Botswana ", "Brazil ",
    "Brunei ", "Bulgaria ", "Burkina Faso ", "Burundi ", "Cameroon ", "Canada ", "Cape Verde ",
    "Central Africa ", "Chad ", "Chile ", "China ", "Columbia", "Croatia", "Czech Republic ",
    "Denmark ", "Digibouti ", "Dubai ", "Egypt ", "Equatorial Guinea", "Eritrea ", "Estonia ",
    "Ethiopia ", "Faroe Island ", "Fiji ", "Finland ", "France ", "French Guiana",
    "French Polynesia ", "Gabon ", "Gambia ", "Germany ", "Ghana ", "Gibraltar ", "Great Britain ",
    "Greece ", "Guadeloupe ", "Guam ", "Guernsey ", "Guinea ", "Guinea-Bissau ", "Hong Kong ",
    "Hungary ", "Iceland ", "India ", "Indonesia ", "Iran", "Iraq ", "Ireland ", "Isleofman ",
    "Israel ", "Italy ", "Ivory Coast ", "Japan ", "Jersey ", "Jordan ", "Kazakhstan ", "Kenya ",
    "Kiribati ", "Korea ", "Kuwait ", "Kyrgyzstan ", "Latvian Republic", "Lebanon ", "Lesotho ",
    "Liberia ", "Liechtenstein ", "Lithuania ", "Luxembourg", "Macedonia Republic", "Madagascar ",
    "Malawi ", "Malaysia ", "Maldives ", "Mali republic ", "Malta ", "Martinique ", "Mauritania ",
    "Mauritius ", "Mexico ", "Moldova Republic ", "Monaco ", "Mongolia ", "Morocco ",
    "Mozambique ", "Myanmar ", "Namibia ", "Nepal ", "Netherlands ", "New Caledon ",
    "New Zealand ", "Niger ", "Nigeria Republic ", "Norway ", "Oman ", "Pakistan ", "Panama ",
    "Papuanewguinea ", "Paraguay ", "Philippines ", "Poland ", "Portugal ", "Puerto Rico ",
    "Qatar ", "Reunion Island ", "Romania ", "Russian Federation", "Rwanda ", "San Marino ",
    "Saotome ", "Saudi Arabia", "Senegal Republic", "Seychellesis Islands", "Sierra Leon ",
    "Singapore ", "Slovakia ", "Slovenia ", "Solomon Islands ", "Somalia ", "South Africa ",
    "Spain ", "Sri Lanka ", "Sudan ", "Swaziland ", "Sweden ", "Switzerland ", "Tahiti ", "Tapei ",
    "Taiwan ", "Tajikstan ", "Tanzania ", "Thailand ", "Togo ", "Tonga Island ", "Tunisia ",
    "Turkey ", "Turkmenistan ", "Tuvalu ", "Ouganda ", "Ukraine ", "United Arab Emirates",
    "United Kingdom ", "United States of America ", "Uruguay ", "Uzbekistan ", "Vatican City ",
    "Vanuatu ", "Venezuela ", "Vietnam ", "Western Samoa ", "Yemen ", "Zaire ", "Zambia ",
    "Zimbabwe"};
// clang-format on

// The window's parts that hold no state of their own, so are not in the table of named
// controls.
struct Component {
    // The objectName the window gives the widget; named_component_exists requires exactly one
    // widget under the window to carry it.
    const char* name;
    // Checked with QObject::inherits, so a subclass of this class also passes; the failure message
    // prints the class actually found.
    const char* kind;  // the Qt class it is (or derives from)
    // The objectName of any widget above it, not only its direct parent; an empty string skips the
    // ancestor check.
    const char* page;  // the widget holding it, "" for the window itself
};

// These rows are appended after the rows built from the table of named controls, always with
// hidden set to false, so their visibility is never asserted; Page_control is the only one without
// a holder.
const Component kUnlistedComponents[] = {
    {"Page_control", "QTabWidget", ""},        {"observerp", "QWidget", "Page_control"},
    {"TabSheet1", "QWidget", "Page_control"},  {"skyquilt", "QWidget", "Page_control"},
    {"HROFFT_tab", "QWidget", "Page_control"}, {"internet_sheet", "QWidget", "Page_control"},
    {"Image3", "QLabel", "observerp"},         {"colorimg", "QLabel", "skyquilt"},
    {"ftp_img", "QLabel", "internet_sheet"},
};

// Passes the length explicitly because a string_view need not end in a null character; Latin-1
// maps each byte to one character.
QString qname(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// One overload per state type, picked at compile time by the generic lambda in
// named_component_exists_data; Lamp and Picture have no visible field, so they count as shown and
// their rows never assert hidden.
bool shown_at_start(const model::Control& c) { return c.visible; }
bool shown_at_start(const model::Edit& c) { return c.visible; }
bool shown_at_start(const model::CheckBox& c) { return c.visible; }
bool shown_at_start(const model::ComboBox& c) { return c.visible; }
bool shown_at_start(const model::ScrollBar& c) { return c.visible; }
bool shown_at_start(const model::ProgressBar& c) { return c.visible; }
bool shown_at_start(const model::Grid& c) { return c.visible; }
bool shown_at_start(const model::Lamp&) { return true; }
bool shown_at_start(const model::Picture&) { return true; }

}  // namespace

// Runs once before every test in the class, and all tests share this one window and its temporary
// folder, so any state a test leaves behind is what the next one sees. QTRY_VERIFY polls until the
// reminder box appears or its timeout runs out.
void WindowComponentsTest::initTestCase() {
    folder_ = std::make_unique<skyquilt::testing::TempDir>();
    window_ = open_window(folder_->path());
    QVERIFY(window_);
    // The first run ends with the form reminder; nothing is pending after it.
    QTRY_VERIFY(box_saying(kFormReminder));
    // Later tests rely on no message box being left open: the about box test expects no active
    // modal widget and the timers test expects nothing pending.
    close_message_boxes();
}

// Destroyed in reverse order of creation, so the folder outlives the window that was opened on its
// path.
void WindowComponentsTest::cleanupTestCase() {
    window_.reset();
    folder_.reset();
}

// Builds one data row per named control, from a default-constructed WindowState, and then one per
// entry of kUnlistedComponents. Hidden is the negation of the control's visible-at-start flag, so
// a control with visible false produces hidden true.
void WindowComponentsTest::named_component_exists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("hidden");
    const model::WindowState table;
    // visit_controls hands each table row together with its state, and because state is an auto
    // parameter the matching shown_at_start overload is chosen for each type; a row with no page
    // gets an empty string, which skips the ancestor check.
    model::visit_controls(table, [&](const model::NamedControl& row, const auto& state) {
        const QString page = row.page ? qname(model::page_name(*row.page)) : QString();
        QTest::newRow(row.name.data()) << qname(row.name) << QString::fromLatin1(qt_class(row.kind))
                                       << page << !shown_at_start(state);
    });
    for (const Component& c : kUnlistedComponents)
        QTest::newRow(c.name) << c.name << c.kind << c.page << false;
}

void WindowComponentsTest::named_component_exists() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, page);
    QFETCH(bool, hidden);
    // findChildren searches the whole widget tree under the window by objectName, so two widgets
    // with the same name fail the count of 1 just as a missing one does.
    const QList<QWidget*> found = window_->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.first();
    QVERIFY2(widget->inherits(kind.toLatin1()), widget->metaObject()->className());
    if (!page.isEmpty()) {
        // isAncestorOf, not parent(), so layouts or group boxes that sit between the page and the
        // widget do not make the check fail.
        QWidget* holder = window_->findChild<QWidget*>(page);
        QVERIFY(holder);
        QVERIFY(holder->isAncestorOf(widget));
    }
    // Controls shown or hidden by the program itself (the "no data" label) are not checked.
    if (page != QLatin1String("Page_control") && hidden) QVERIFY(widget->isHidden());
}

// A bare QWidget has none of the named children, so building the state binding, making a control
// that is not in the table and fetching a table name as a QLineEdit must each throw
// std::logic_error.
void WindowComponentsTest::window_refuses_a_missing_named_control() {
    QWidget empty;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, StateBinding{&empty});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, make_control(&empty, "no_such_control"));
    // A name of the table created as another class than its kind is refused too.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, control<QLineEdit>(&empty, "save_obs"));
}

// names[i] and captions[i] pair up by tab index, so swapping two pages breaks both comparisons;
// index 0 must be current, so the window opens on the Observer page.
void WindowComponentsTest::pages_in_order_with_captions() {
    auto* pages = child<QTabWidget>(*window_, "Page_control");
    const QStringList names = {"observerp", "TabSheet1", "skyquilt", "HROFFT_tab",
                               "internet_sheet"};
    const QStringList captions = {"Observer", "VESK DATA", "Skyquilt", "HROFFT",
                                  "Internet FTP Transfer"};
    QCOMPARE(pages->count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(pages->widget(i)->objectName(), names[i]);
        QCOMPARE(pages->tabText(i), captions[i]);
    }
    QCOMPARE(pages->currentIndex(), 0);
}

// 32 columns are one heading column plus days 1 to 31, and 25 rows are one heading row plus hours
// 0 to 23; for example hour 23 sits in row 24 of column 0. Heading cells must not be selectable,
// and cell (0,0) is not checked.
void WindowComponentsTest::grid_has_fixed_day_and_hour_headings() {
    auto* grid = child<QTableWidget>(*window_, "StringGrid1");
    QCOMPARE(grid->columnCount(), 32);
    QCOMPARE(grid->rowCount(), 25);
    for (int day = 1; day <= 31; ++day) {
        QCOMPARE(grid->item(0, day)->text(), QString::number(day));
        QVERIFY(!(grid->item(0, day)->flags() & Qt::ItemIsSelectable));
    }
    for (int hour = 0; hour <= 23; ++hour) {
        QCOMPARE(grid->item(hour + 1, 0)->text(), QString::number(hour));
        QVERIFY(!(grid->item(hour + 1, 0)->flags() & Qt::ItemIsSelectable));
    }
    // Every hour is visible without scrolling; the days scroll sideways when needed.
    QVERIFY(grid->viewport()->height() >= grid->rowViewportPosition(24) + grid->rowHeight(24));
}

// The whole list is compared in order, so an extra, missing or reordered entry fails. fromLatin1
// keeps the trailing blanks, and they must match exactly.
void WindowComponentsTest::country_list_is_complete_and_exact() {
    auto* countries = child<QComboBox>(*window_, "countryselect");
    QStringList expected;
    for (const char* country : kExpectedCountries) expected << QString::fromLatin1(country);
    // Guards the expected table itself, so an entry lost from kExpectedCountries is not hidden by
    // a combo box that lost the same entry.
    QCOMPARE(expected.size(), 175);
    QStringList shown;
    for (int i = 0; i < countries->count(); ++i) shown << countries->itemText(i);
    QCOMPARE(shown, expected);
    QVERIFY(countries->isEditable());
}

void WindowComponentsTest::edit_length_limits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    // The first std::pair fixes the element type for the whole braced list, and each pair is
    // unpacked into an objectName and its maxLength.
    for (auto [name, limit] : {std::pair{"long_dedit", 3},
                               {"long_mnedit", 2},
                               {"long_sedit", 2},
                               {"lat_dedit", 2},
                               {"lat_mnedit", 2},
                               {"lat_sedit", 2},
                               {"azdeg", 3},
                               {"eld", 2}})
        QTest::newRow(name) << name << limit;
}

// Five digits are typed as real key clicks after clearing the field, and QLineEdit drops the
// characters past maxLength, so a limit of 3 leaves "123" and a limit of 2 leaves "12".
void WindowComponentsTest::edit_length_limits() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    auto* edit = window_->findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), limit);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("12345"));
    QCOMPARE(edit->text(), QStringLiteral("12345").left(limit));
}

// Each row names an action, the objectName of the QMenu that holds it, and its caption.
void WindowComponentsTest::menu_entries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");  // empty: any caption (set by the web link settings)
    struct Entry {
        const char *name, *parent, *caption;
    };
    for (Entry e : {Entry{"HROFFT1", "Live1", "HROFFT"},
                    {"AllVESKfiles1", "Live1", "VESK file"},
                    {"MAnalyzerfile1", "Live1", "MAnalyzer file"},
                    {"MSD1", "Live1", "Meteor MSD Soft"},
                    {"SpectrumLab1", "Live1", "Spectrum Lab"},
                    {"Meteorv801", "Live1", "Meteor v 8.0"},
                    {"SOFTWARESLINKS1", "WebLinks1", "SOFTWARES LINKS"},
                    {"MeteorMSDSoft1", "WebLinks1", ""},
                    {"MAnalyzer1", "WebLinks1", ""},
                    {"HROFFT2", "WebLinks1", "HROFFT"},
                    {"N1", "WebLinks1", ""},
                    {"N2", "WebLinks1", ""}})
        QTest::newRow(e.name) << e.name << e.parent << e.caption;
}

// menu->actions() lists only the actions added directly to that menu, so an action placed in a
// submenu fails. Exactly the two-character names that start with N must be separators: "N1" and
// "N2" are, while "MSD1", for instance, starts with M and must not be.
void WindowComponentsTest::menu_entries() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    auto* action = window_->findChild<QAction*>(name);
    QVERIFY(action);
    auto* menu = window_->findChild<QMenu*>(parent);
    QVERIFY(menu);
    QVERIFY(menu->actions().contains(action));
    if (!caption.isEmpty()) QCOMPARE(action->text(), caption);
    QCOMPARE(action->isSeparator(), name.startsWith(QLatin1Char('N')) && name.size() == 2);
}

// QTimer intervals are in milliseconds, so timer_go fires every 1 ms and the update timers fire
// once a second.
void WindowComponentsTest::timers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("interval");
    for (auto [name, interval] : {std::pair{"timer_go", 1},
                                  {"Timer_transfer", 250},
                                  {"no_name_timer", 200},
                                  {"Timer_live_hrofft", 500},
                                  {"timer_update_vesk_live", 1000},
                                  {"timer_update_manalyzer", 1000},
                                  {"Timer_update_msd", 1000},
                                  {"Timer_update_spectrum_lab", 1000},
                                  {"Timer_update_meteorv8", 1000}})
        QTest::newRow(name) << name << interval;
}

// The interval must match exactly, and the timer need only exist under the window; it is found by
// name anywhere below it.
void WindowComponentsTest::timers() {
    QFETCH(QString, name);
    QFETCH(int, interval);
    auto* timer = window_->findChild<QTimer*>(name);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), interval);
    // Nothing runs after the first run's form reminder: no live source, no pending check.
    QVERIFY(!timer->isActive());
}

// contains() allows other text in the title around the program name and version. The top-level
// menu bar captions are compared in full and in order.
void WindowComponentsTest::title_names_program_and_version() {
    QVERIFY(window_->windowTitle().contains(QString::fromUtf8(kProgramName)));
    QVERIFY(window_->windowTitle().contains(QString::fromUtf8(kVersion)));
    QCOMPARE(window_->objectName(), QStringLiteral("PagesDlg"));
    // The bar's entries, in order.
    QStringList bar;
    for (QAction* a : window_->menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, (QStringList{"Exit", "Live", "Open VESK File", "Web Links", "About"}));
    QCOMPARE(window_->menuBar()->objectName(), QStringLiteral("MainMenu1"));
}

// The box exists from the start, but hidden. Triggering About1 shows it without making it modal,
// and closing it only hides it, so the second trigger must show the same object again, which the
// pointer comparison proves. It is closed at the end so the shared window is left with the box
// hidden.
void WindowComponentsTest::about_box_is_modeless_and_hidden_on_close() {
    auto* about = child<Tabout>(*window_, "about");
    QVERIFY(about);
    QVERIFY(about->isHidden());
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    child<QAction>(*window_, "About1")->trigger();
    QVERIFY(about->isVisible());
    QVERIFY(!about->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    about->close();
    QVERIFY(about->isHidden());
    child<QAction>(*window_, "About1")->trigger();
    QCOMPARE(child<Tabout>(*window_, "about"), about);  // the same box, shown again
    QVERIFY(about->isVisible());
    about->close();
}

}  // namespace skyquilt::gui::testing
