// The "Observer" page: the station description that goes into the observer station file.
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/pages/pages.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

// Degrees, minutes and seconds edits under their "D", "M", "S" captions, then the two
// hemisphere buttons, which form their own exclusive pair.
QWidget* angle_row(QWidget* parent, const char* deg, int deg_len, const char* min, const char* sec,
                   const char* first_rbt, const char* second_rbt) {
    // A QWidget, so the whole angle row fits into one cell of the form grid.
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(0);
    // Parallel arrays: index 0 is degrees, 1 is minutes, 2 is seconds.
    const char* names[] = {deg, min, sec};
    const int lengths[] = {deg_len, 2, 2};
    const QString captions[] = {QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("S")};
    // Captions in row 0 and edits in row 1, both in even columns 0, 2 and 4. Odd column 1, between
    // degrees and minutes, holds the degree sign.
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], row);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, 2 * i);
        auto* edit = control<QLineEdit>(row, names[i]);
        // A degrees length of 3 gives 38 pixels and any other value gives 30. Minutes and seconds
        // always pass 2, so they get 30.
        edit->setFixedWidth(lengths[i] == 3 ? 38 : 30);
        grid->addWidget(edit, 1, 2 * i);
    }
    grid->addWidget(new QLabel(QStringLiteral("°"), row), 1, 1);
    auto* first = control<QRadioButton>(row, first_rbt);
    auto* second = control<QRadioButton>(row, second_rbt);
    // Neither hemisphere is chosen until the observer chooses one.
    auto* group = new QButtonGroup(row);
    group->addButton(first);
    group->addButton(second);
    // The hemisphere buttons follow the seconds edit. Column 8 stretches, so spare width goes to
    // the right of the buttons instead of spreading the fields apart.
    grid->addWidget(first, 1, 6);
    grid->addWidget(second, 1, 7);
    grid->setColumnStretch(8, 1);
    return row;
}

// An icon and a link-styled label side by side, both with the hand cursor.
QWidget* google_map_link(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = named<QLabel>(row, "Image3");
    // The icon is a standard one from the widget style, drawn at 16 by 16 pixels, so no image file
    // is needed.
    picture->setPixmap(row->style()->standardIcon(QStyle::SP_DirLinkIcon).pixmap(16, 16));
    picture->setCursor(Qt::PointingHandCursor);
    auto* link = control<QLabel>(row, "gmaplabellink");
    link->setCursor(Qt::PointingHandCursor);
    // Styled to look like a hyperlink with a style sheet; the label text is not rich text.
    link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    layout->addWidget(picture);
    layout->addWidget(link);
    layout->addStretch(1);
    return row;
}

QComboBox* country_select(QWidget* parent) {
    auto* combo = control<QComboBox>(parent, "countryselect");
    // Shows up to 20 entries before the list scrolls.
    combo->setMaxVisibleItems(20);
    return combo;
}

// The program's own options: the clock counts are filed by, and the silence warning.
QGroupBox* clock_box(QWidget* parent) {
    auto* box = control<QGroupBox>(parent, "clock_box");
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Count hours in"), box));
    // Its own group, so local time and UT exclude each other without affecting the page's other
    // radio buttons.
    auto* group = new QButtonGroup(box);
    for (const char* name : {"clock_local", "clock_ut"}) {
        auto* button = control<QRadioButton>(box, name);
        group->addButton(button);
        row->addWidget(button);
    }
    row->addSpacing(24);
    row->addWidget(new QLabel(QStringLiteral("Warn after"), box));
    auto* hours = control<QLineEdit>(box, "silence_hours");
    // 38 pixels is the same width used for the other short numeric fields on this page.
    hours->setFixedWidth(38);
    row->addWidget(hours);
    row->addWidget(new QLabel(QStringLiteral("hours without meteors or data (0: never)"), box));
    return box;
}

}  // namespace

// Builds the observer group as a two-pair form, then adds the save row and the clock options below
// it. A final stretch keeps them all at the top.
QWidget* build_observer_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("observerp"));
    auto* outer = new QVBoxLayout(page);

    auto* box = new QGroupBox(QStringLiteral(" Observer Parameters "), page);
    box->setObjectName(QStringLiteral("observer_box"));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(4);
    // Columns 1 and 3 hold the fields and take the spare width; caption columns 0 and 2 stay at
    // their hint.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Puts a right-aligned caption in the given column and the field in the next one. Pairs start
    // at column 0 or 2, giving two caption-and-field pairs per row.
    auto add = [&](int row, int column, const QString& caption, QWidget* field,
                   Qt::Alignment alignment = {}) {
        grid->addWidget(new QLabel(caption, box), row, column, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row, column + 1, alignment);
    };
    // A field of two or three digits keeps its size however wide the window.
    const auto short_field = [&](const char* name) {
        auto* edit = control<QLineEdit>(box, name);
        edit->setFixedWidth(38);
        return edit;
    };
    add(0, 0, QStringLiteral("First Name"), control<QLineEdit>(box, "fname_edit"));
    add(0, 2, QStringLiteral("Name"), control<QLineEdit>(box, "name_edit"));
    add(1, 0, QStringLiteral("Country"), country_select(box));
    add(1, 2, QStringLiteral("City"), control<QLineEdit>(box, "cityedit"));
    // Longitude passes 3 as its degrees length and latitude passes 2. Each gets its own exclusive
    // pair of hemisphere buttons.
    add(2, 0, QStringLiteral("Longitude"),
        angle_row(box, "long_dedit", 3, "long_mnedit", "long_sedit", "east_rbt", "west_rbt"));
    add(2, 2, QStringLiteral("Latitude"),
        angle_row(box, "lat_dedit", 2, "lat_mnedit", "lat_sedit", "north_rbt", "sud_rbt"));
    add(3, 0, QStringLiteral("Longitude (decimal)"), control<QLineEdit>(box, "longmapedit"));
    add(3, 2, QStringLiteral("Latitude (decimal)"), control<QLineEdit>(box, "latgmapedit"));
    // Row 4 has only the left pair; the link sits alone.
    add(4, 0, QStringLiteral("Google Map Location"), google_map_link(box));
    add(5, 0, QStringLiteral("Frequency"), control<QLineEdit>(box, "frequencyedit"));
    add(5, 2, QStringLiteral("Antenna"), control<QLineEdit>(box, "antennaedit"));
    // Without AlignLeft, a 38-pixel field would be centred in its wide stretching cell.
    add(6, 0, QStringLiteral("Azimut"), short_field("azdeg"), Qt::AlignLeft);
    add(6, 2, QStringLiteral("Elevation"), short_field("eld"), Qt::AlignLeft);
    add(7, 0, QStringLiteral("Pre-Amplifier"), control<QLineEdit>(box, "preampliedit"));
    add(7, 2, QStringLiteral("Receiver"), control<QLineEdit>(box, "receiveredit"));
    add(8, 0, QStringLiteral("Observing Method"), control<QLineEdit>(box, "Edit1"));
    add(8, 2, QStringLiteral("Computer Type"), control<QLineEdit>(box, "computer"));
    add(9, 0, QStringLiteral("Your email"), control<QLineEdit>(box, "email_edit"));
    auto* email_note = new QLabel(
        QStringLiteral("This email is encoded by the soft to avoid spams from our web site"), box);
    email_note->setWordWrap(true);
    // The note spans columns 2 and 3, beside the e-mail field, and wraps if the window is narrow.
    grid->addWidget(email_note, 9, 2, 1, 2);
    outer->addWidget(box);

    auto* buttons = new QHBoxLayout;
    auto* save_note =
        new QLabel(QStringLiteral("Please Save here, before quit these form !"), page);
    save_note->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    buttons->addWidget(save_note);
    buttons->addWidget(control<QPushButton>(page, "save_obs"));
    // This stretch pushes Button6 to the right edge, away from the save button.
    buttons->addStretch(1);
    buttons->addWidget(control<QPushButton>(page, "Button6"));
    outer->addLayout(buttons);
    // AlignLeft keeps the clock box at its hint width rather than page width.
    outer->addWidget(clock_box(page), 0, Qt::AlignLeft);
    outer->addStretch(1);
    return page;
}

}  // namespace skyquilt::gui
