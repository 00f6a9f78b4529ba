// The "Observer" page: the station description that goes into the observer station file.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/pages.hpp"
#include "gui/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

// Degrees, minutes and seconds edits under their "D", "M", "S" captions, then the two
// hemisphere buttons, which form their own exclusive pair.
QWidget* angle_row(QWidget* parent, const char* deg, int deg_len, const char* min, const char* sec,
                   const char* first_rbt, const QString& first_caption, const char* second_rbt,
                   const QString& second_caption) {
    // Puts captions in row 0 and edits in row 1 of columns 0, 2 and 4, the degree sign in column
    // 1, the two radio buttons in columns 6 and 7 and a stretch in column 8. deg_len goes to
    // make_edit for the degree edit and 2 for minutes and seconds; 3 also widens the degree edit,
    // so longitude's edits are 38, 30, 30 pixels and latitude's 30, 30, 30.
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(0);
    const char* names[] = {deg, min, sec};
    const int lengths[] = {deg_len, 2, 2};
    const QString captions[] = {QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("S")};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(captions[i], row);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, 2 * i);
        auto* edit = make_edit(row, names[i], {}, lengths[i]);
        edit->setFixedWidth(deg_len == 3 && i == 0 ? 38 : 30);
        grid->addWidget(edit, 1, 2 * i);
    }
    // Only the degree edit gets a unit sign; minutes and seconds show just their captions.
    grid->addWidget(new QLabel(QStringLiteral("°"), row), 1, 1);
    auto* first = make_radio(row, first_rbt, first_caption);
    auto* second = make_radio(row, second_rbt, second_caption);
    // Neither hemisphere is chosen until the observer chooses one.
    auto* group = new QButtonGroup(row);
    // Each call builds its own group, so East/West and North/South are exclusive within their pair
    // but independent of each other.
    group->addButton(first);
    group->addButton(second);
    grid->addWidget(first, 1, 6);
    grid->addWidget(second, 1, 7);
    grid->setColumnStretch(8, 1);
    return row;
}

// Picture and link are plain labels; they react to clicks only because connect_observer_page
// installs the window's event filter on Image3 and gmaplabellink, which sends a release on either
// to gmaplabellinkClick.
QWidget* google_map_link(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = make_label(row, "Image3", {});
    picture->setPixmap(row->style()->standardIcon(QStyle::SP_DirLinkIcon).pixmap(16, 16));
    picture->setCursor(Qt::PointingHandCursor);
    auto* link = make_label(row, "gmaplabellink", QStringLiteral("Cut/Paste from this web site"));
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    layout->addWidget(picture);
    layout->addWidget(link);
    layout->addStretch(1);
    return row;
}

QComboBox* country_select(QWidget* parent) {
    auto* combo = make_combo(parent, "countryselect");
    // The list shows up to 20 countries before it scrolls.
    combo->setMaxVisibleItems(20);
    return combo;
}

}  // namespace

// Builds the group box of observer fields, then a row with the save note, Save and Clear VESK.
QWidget* build_observer_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("observerp"));
    auto* outer = new QVBoxLayout(page);

    auto* box = new QGroupBox(QStringLiteral(" Observer Parameters "), page);
    box->setObjectName(QStringLiteral("observer_box"));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(4);
    // Captions sit in columns 0 and 2 and fields in 1 and 3, so only the field columns grow with
    // the window.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // add puts a right-aligned caption at column and its field at column + 1, so the right half of
    // each row starts at column 2.
    auto add = [&](int row, int column, const QString& caption, QWidget* field) {
        grid->addWidget(new QLabel(caption, box), row, column, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row, column + 1);
    };
    add(0, 0, QStringLiteral("First Name"),
        make_edit(box, "fname_edit", QStringLiteral("First Name")));
    add(0, 2, QStringLiteral("Name"), make_edit(box, "name_edit", QStringLiteral("Name")));
    add(1, 0, QStringLiteral("Country"), country_select(box));
    add(1, 2, QStringLiteral("City"), make_edit(box, "cityedit"));
    // Longitude takes 3-digit degrees and East/West, latitude 2-digit degrees and North/South;
    // these edit and button names are the ones connect_observer_page binds.
    add(2, 0, QStringLiteral("Longitude"),
        angle_row(box, "long_dedit", 3, "long_mnedit", "long_sedit", "east_rbt",
                  QStringLiteral("East"), "west_rbt", QStringLiteral("West")));
    add(2, 2, QStringLiteral("Latitude"),
        angle_row(box, "lat_dedit", 2, "lat_mnedit", "lat_sedit", "north_rbt",
                  QStringLiteral("North"), "sud_rbt", QStringLiteral("South")));
    add(3, 0, QStringLiteral("Longitude (decimal)"), make_edit(box, "longmapedit"));
    add(3, 2, QStringLiteral("Latitude (decimal)"), make_edit(box, "latgmapedit"));
    add(4, 0, QStringLiteral("Google Map Location"), google_map_link(box));
    add(5, 0, QStringLiteral("Frequency"), make_edit(box, "frequencyedit"));
    add(5, 2, QStringLiteral("Antenna"), make_edit(box, "antennaedit"));
    add(6, 0, QStringLiteral("Azimut"), make_edit(box, "azdeg", {}, 3));
    add(6, 2, QStringLiteral("Elevation"), make_edit(box, "eld", {}, 2));
    add(7, 0, QStringLiteral("Pre-Amplifier"), make_edit(box, "preampliedit"));
    add(7, 2, QStringLiteral("Receiver"), make_edit(box, "receiveredit"));
    add(8, 0, QStringLiteral("Observing Method"), make_edit(box, "Edit1"));
    add(8, 2, QStringLiteral("Computer Type"), make_edit(box, "computer"));
    add(9, 0, QStringLiteral("Your email"), make_edit(box, "email_edit"));
    auto* email_note = new QLabel(
        QStringLiteral("This email is encoded by the soft to avoid spams from our web site"), box);
    email_note->setWordWrap(true);
    // The note fills columns 2 and 3 of the email row, beside the email field.
    grid->addWidget(email_note, 9, 2, 1, 2);
    outer->addWidget(box);

    auto* buttons = new QHBoxLayout;
    auto* save_note =
        new QLabel(QStringLiteral("Please Save here, before quit these form !"), page);
    save_note->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    buttons->addWidget(save_note);
    buttons->addWidget(make_button(page, "save_obs", QStringLiteral("Save")));
    buttons->addStretch(1);
    // Clear VESK is bound to MonthData's Button6Click, not to the station form.
    buttons->addWidget(make_button(page, "Button6", QStringLiteral("Clear VESK")));
    outer->addLayout(buttons);
    outer->addStretch(1);
    return page;
}

}  // namespace skyquilt::gui
