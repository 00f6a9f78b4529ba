// The "Internet FTP Transfer" page: the upload image, the connection type, the upload period
// and hour, Start and Stop, the upload counters and the upload server's settings.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/pages/pages.hpp"
#include "gui/widgets/scaled_picture.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

// Native size of the upload picture; the white placeholder uses it until the main window sets
// ftp_img from the model's image.
constexpr int kUploadWidth = 700;
constexpr int kUploadHeight = 220;

// Named ftp_img, which is the name the main window's apply_pictures looks up to replace the
// placeholder.
ScaledPicture* upload_picture(QWidget* parent) {
    auto* picture = named<ScaledPicture>(parent, "ftp_img", QSize(kUploadWidth, kUploadHeight));
    QImage blank(kUploadWidth, kUploadHeight, QImage::Format_RGB888);
    blank.fill(Qt::white);
    picture->setPixmap(QPixmap::fromImage(blank));
    return picture;
}

// Radio buttons keep their whole caption: the row gives up its spare room first.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const char* name) {
    auto* button = control<QRadioButton>(parent, name);
    // Horizontally Minimum: the button may grow but never shrinks below its size hint. Vertically
    // Fixed, which keeps the rows tight.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The group is exclusive, so checking one button unchecks the others added to the same group.
    group->addButton(button);
    return button;
}

// Has its own QButtonGroup, owned by the box. That keeps the connection choice independent of the
// period choice beside it, even though both boxes hold radio buttons.
QGroupBox* connection_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "connection_box", QStringLiteral("Connection"));
    auto* layout = new QVBoxLayout(box);
    // Small margins and spacing: this page has little height to spare.
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(box);
    layout->addWidget(radio(box, group, "no_internet"));
    layout->addWidget(radio(box, group, "ftp_modem"));
    layout->addWidget(radio(box, group, "ftp_dsl"));
    layout->addStretch(1);
    return box;
}

// Five periods in a three-row grid. Daily, 12 h and 6 h go in column 0. Hourly and 10 min go in
// column 1, under the hour selector at row 0.
QGroupBox* period_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "period_box", QStringLiteral("Transfer period"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    auto* group = new QButtonGroup(box);
    grid->addWidget(radio(box, group, "ftp_daily"), 0, 0);
    grid->addWidget(radio(box, group, "ftp_12h"), 1, 0);
    grid->addWidget(radio(box, group, "ftp_6h"), 2, 0);
    grid->addWidget(radio(box, group, "ftp_hourly"), 1, 1);
    grid->addWidget(radio(box, group, "ftp_10mn"), 2, 1);
    // The hour of the daily upload, beside "Daily".
    grid->addWidget(control<QComboBox>(box, "ftp_hour"), 0, 1);
    // Empty row 3 takes any spare height, so the buttons stay packed at the top.
    grid->setRowStretch(3, 1);
    return box;
}

// Both boxes sit inside group ftp1, so disabling that group disables the connection and period
// choices together.
QGroupBox* transfer_box(QWidget* parent) {
    auto* box = control<QGroupBox>(parent, "ftp1");
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(connection_box(box));
    layout->addWidget(period_box(box));
    return box;
}

// Outside the group box: it is disabled during an upload, while Stop must work.
QVBoxLayout* start_stop(QWidget* parent) {
    auto* buttons = new QVBoxLayout;
    // A 14-pixel gap before Start moves the buttons down from the top of the row.
    buttons->addSpacing(14);
    buttons->addWidget(control<QPushButton>(parent, "ftp_start"));
    buttons->addWidget(control<QPushButton>(parent, "ftp_stop"));
    buttons->addStretch(1);
    return buttons;
}

// The status widgets are stacked in a QWidget of their own, so the row can give the column a
// stretch factor as a single item.
QWidget* status_column(QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* no_data = control<QLabel>(column, "ftp_no_live");
    // Red bold text marks the no-data notice.
    no_data->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(no_data);
    auto* live_bar = control<QProgressBar>(column, "ftp_live_bar");
    // %v prints the bar's current value rather than a percentage; for example, a value of 42 reads
    // "Live Refresh 42".
    live_bar->setFormat(QStringLiteral("Live Refresh %v"));
    layout->addWidget(live_bar);
    layout->addWidget(control<QProgressBar>(column, "ftp_progress"));
    // Three labels stacked in this order, all named so they can be found later.
    for (const char* label : {"Label16", "transfertaborded", "Label21"})
        layout->addWidget(control<QLabel>(column, label));
    layout->addWidget(control<QPushButton>(column, "save_jpg_ftp"));
    layout->addWidget(control<QCheckBox>(column, "jpgeveryday"));
    layout->addStretch(1);
    return column;
}

// The upload server's settings (UPLOAD.INI) and the connection test.
QLineEdit* sized_edit(QWidget* parent, const char* name, int width) {
    auto* edit = control<QLineEdit>(parent, name);
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

// Captions get no object name, since nothing looks them up. fromLatin1 is enough for the ASCII
// captions passed here.
QLabel* caption(QWidget* parent, const char* text) {
    return new QLabel(QString::fromLatin1(text), parent);
}

// The address and folder edits take stretch factor 1 and the rest have fixed widths, so any extra
// window width goes only to those two fields.
QGroupBox* server_box(QWidget* parent) {
    auto* box = control<QGroupBox>(parent, "server_box");
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(6, 0, 6, 2);
    rows->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->addWidget(caption(box, "Address"));
    first->addWidget(sized_edit(box, "upload_server", 0), 1);
    first->addWidget(caption(box, "Port"));
    first->addWidget(sized_edit(box, "upload_port", 55));
    first->addWidget(caption(box, "User"));
    first->addWidget(sized_edit(box, "upload_user", 110));
    first->addWidget(caption(box, "Password"));
    auto* password = sized_edit(box, "upload_password", 110);
    // Password echo mode masks what is shown; the edit's text itself is unchanged.
    password->setEchoMode(QLineEdit::Password);
    first->addWidget(password);
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    second->addWidget(caption(box, "Folder"));
    second->addWidget(sized_edit(box, "upload_folder", 0), 1);
    second->addWidget(control<QCheckBox>(box, "upload_passive"));
    second->addWidget(control<QCheckBox>(box, "upload_tls"));
    second->addWidget(caption(box, "Time-outs (s): connect"));
    second->addWidget(sized_edit(box, "upload_connect_timeout", 40));
    second->addWidget(caption(box, "in all"));
    second->addWidget(sized_edit(box, "upload_transfer_timeout", 45));
    second->addWidget(control<QPushButton>(box, "upload_test"));
    rows->addLayout(second);
    return box;
}

// The alerts by e-mail (ALERT.INI) and their test: one row under the Server group, which
// leaves the upload picture its full height.
int password_height(QWidget* page) { return QLineEdit(page).sizeHint().height(); }

QHBoxLayout* alert_row(QWidget* page) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(3);
    auto* title = control<QLabel>(page, "alert_box");
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    row->addWidget(title);
    // Stretch 3 against 2: of the spare width, three fifths go to the e-mail address and two
    // fifths to the mail server.
    row->addWidget(sized_edit(page, "alert_email", 0), 3);
    row->addWidget(caption(page, "via"));
    row->addWidget(sized_edit(page, "alert_server", 0), 2);
    row->addWidget(sized_edit(page, "alert_port", 45));
    // No taller than the edits beside it: the page has no height to spare.
    auto* tls = control<QComboBox>(page, "alert_tls");
    tls->setMaximumHeight(password_height(page));
    row->addWidget(tls);
    row->addWidget(caption(page, "User"));
    // Fixed 75-pixel user and password edits, narrower than the server group's 110, to fit the
    // whole row on one line.
    row->addWidget(sized_edit(page, "alert_user", 75));
    auto* password = sized_edit(page, "alert_password", 75);
    password->setEchoMode(QLineEdit::Password);
    row->addWidget(password);
    row->addWidget(control<QCheckBox>(page, "alert_summary"));
    row->addWidget(control<QPushButton>(page, "alert_test"));
    return row;
}

// The program's internal operations bound to buttons the user never sees.
void hidden_operations(QWidget* page) {
    // Created under their names and then hidden. They are never added to a layout, so they take no
    // room on the page.
    for (const char* name : {"mhdata_factory", "msd_factory", "spectrum_lab_factory",
                             "meteorv8_factory", "vesk_factory"})
        control<QPushButton>(page, name)->hide();
    control<QFrame>(page, "jpg_auto")->hide();
}

}  // namespace

// Top to bottom: picture, file name, transfer row, server group, alert row, then a stretch that
// takes any height left. The hidden widgets are made last and join no layout.
QWidget* build_internet_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("internet_sheet"));
    auto* layout = new QVBoxLayout(page);
    // Tight: the picture, the transfer controls and the Server group share the page's height.
    layout->setContentsMargins(6, 4, 6, 2);
    layout->setSpacing(2);
    // AlignLeft keeps the picture at its own width rather than stretched across the page.
    layout->addWidget(upload_picture(page), 0, Qt::AlignLeft);
    auto* file = control<QLabel>(page, "ftp_file");
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);

    auto* lower = new QHBoxLayout;
    lower->addWidget(transfer_box(page), 0, Qt::AlignTop);
    lower->addLayout(start_stop(page));
    // Stretch 1 gives the status column all the spare width; the group box and the buttons keep
    // their hints.
    lower->addWidget(status_column(page), 1);
    layout->addLayout(lower);
    layout->addWidget(server_box(page));
    layout->addLayout(alert_row(page));
    layout->addStretch(1);
    hidden_operations(page);
    return page;
}

}  // namespace skyquilt::gui
