// The "Internet FTP Transfer" page: the upload image, the connection type, the upload period
// and hour, Start and Stop, and the upload counters.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

#include "gui/pages.hpp"
#include "gui/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

constexpr int kUploadWidth = 700;
constexpr int kUploadHeight = 220;

QLabel* upload_picture(QWidget* parent) {
    auto* picture = make_label(parent, "ftp_img", {});
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);  // the white image's edge
    picture->setFixedSize(kUploadWidth + 2, kUploadHeight + 2);
    QImage blank(kUploadWidth, kUploadHeight, QImage::Format_RGB888);
    blank.fill(Qt::white);
    picture->setPixmap(QPixmap::fromImage(blank));
    return picture;
}

// Radio buttons keep their whole caption: the row gives up its spare room first.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const char* name, const char* caption) {
    auto* button = make_radio(parent, name, QString::fromLatin1(caption));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    group->addButton(button);
    return button;
}

QGroupBox* connection_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "connection_box", QStringLiteral("Connection"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(box);
    layout->addWidget(radio(box, group, "no_internet", "No Internet Connection"));
    layout->addWidget(radio(box, group, "ftp_modem", "Modem non permanent low rate"));
    layout->addWidget(radio(box, group, "ftp_dsl", "Lan or Wifi permanent high rate"));
    layout->addStretch(1);
    return box;
}

QGroupBox* period_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "period_box", QStringLiteral("Transfer period"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    auto* group = new QButtonGroup(box);
    grid->addWidget(radio(box, group, "ftp_daily", "Daily"), 0, 0);
    grid->addWidget(radio(box, group, "ftp_12h", "Every 12h"), 1, 0);
    grid->addWidget(radio(box, group, "ftp_6h", "Every 6h"), 2, 0);
    grid->addWidget(radio(box, group, "ftp_hourly", "Hourly"), 1, 1);
    grid->addWidget(radio(box, group, "ftp_10mn", "Every 10mn"), 2, 1);
    // The hour of the daily upload, beside "Daily".
    grid->addWidget(named<QComboBox>(box, "ftp_hour"), 0, 1);
    grid->setRowStretch(3, 1);
    return box;
}

QGroupBox* transfer_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "ftp1", QStringLiteral("FTP Transfer"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(connection_box(box));
    layout->addWidget(period_box(box));
    return box;
}

// Outside the group box: it is disabled during an upload, while Stop must work.
QVBoxLayout* start_stop(QWidget* parent) {
    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(14);
    buttons->addWidget(make_button(parent, "ftp_start", QStringLiteral("Start")));
    buttons->addWidget(make_button(parent, "ftp_stop", QStringLiteral("Stop")));
    buttons->addStretch(1);
    return buttons;
}

QWidget* status_column(QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* no_data = make_label(column, "ftp_no_live", QStringLiteral(" No data ! "));
    no_data->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(no_data);
    auto* live_bar = named<QProgressBar>(column, "ftp_live_bar");
    live_bar->setRange(0, 59);
    live_bar->setValue(0);
    live_bar->setFormat(QStringLiteral("Live Refresh %v"));
    layout->addWidget(live_bar);
    auto* progress = named<QProgressBar>(column, "ftp_progress");
    progress->setRange(0, 100);
    progress->setValue(0);
    layout->addWidget(progress);
    layout->addWidget(make_label(column, "Label16", QStringLiteral("Transfer done : 0")));
    layout->addWidget(
        make_label(column, "transfertaborded", QStringLiteral("Transfer aborted :  : 0")));
    layout->addWidget(make_label(column, "Label21", QStringLiteral("Last Transfer : ")));
    layout->addWidget(make_button(column, "save_jpg_ftp", QStringLiteral("Save  JPG  file Now !")));
    layout->addWidget(
        named<QCheckBox>(column, "jpgeveryday", QStringLiteral("Save JPG every day")));
    layout->addStretch(1);
    return column;
}

// The upload server's settings (UPLOAD.INI) and the connection test.
QLineEdit* sized_edit(QWidget* parent, const char* name, int width) {
    auto* edit = make_edit(parent, name);
    if (width > 0) edit->setFixedWidth(width);
    return edit;
}

QLabel* caption(QWidget* parent, const char* text) {
    return new QLabel(QString::fromLatin1(text), parent);
}

QGroupBox* server_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "server_box", QStringLiteral("Server"));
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
    password->setEchoMode(QLineEdit::Password);
    first->addWidget(password);
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    second->addWidget(caption(box, "Folder"));
    second->addWidget(sized_edit(box, "upload_folder", 0), 1);
    second->addWidget(named<QCheckBox>(box, "upload_passive", QStringLiteral("Passive")));
    second->addWidget(named<QCheckBox>(box, "upload_tls", QStringLiteral("TLS")));
    second->addWidget(caption(box, "Time-outs (s): connect"));
    second->addWidget(sized_edit(box, "upload_connect_timeout", 40));
    second->addWidget(caption(box, "in all"));
    second->addWidget(sized_edit(box, "upload_transfer_timeout", 45));
    second->addWidget(make_button(box, "upload_test", QStringLiteral("Test connection")));
    rows->addLayout(second);
    return box;
}

// The program's internal operations bound to buttons the user never sees.
void hidden_operations(QWidget* page) {
    for (const char* name : {"mhdata_factory", "msd_factory", "spectrum_lab_factory",
                             "meteorv8_factory", "vesk_factory", "veskbt_hrofft"})
        make_button(page, name, QString::fromLatin1(name))->hide();
    named<QFrame>(page, "jpg_auto")->hide();
}

}  // namespace

QWidget* build_internet_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("internet_sheet"));
    auto* layout = new QVBoxLayout(page);
    // Tight: the picture, the transfer controls and the Server group share the page's height.
    layout->setContentsMargins(6, 4, 6, 2);
    layout->setSpacing(2);
    layout->addWidget(upload_picture(page), 0, Qt::AlignLeft);
    auto* file = make_label(page, "ftp_file", {});
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);

    auto* lower = new QHBoxLayout;
    lower->addWidget(transfer_box(page), 0, Qt::AlignTop);
    lower->addLayout(start_stop(page));
    lower->addWidget(status_column(page), 1);
    layout->addLayout(lower);
    layout->addWidget(server_box(page));
    layout->addStretch(1);
    hidden_operations(page);
    return page;
}

}  // namespace skyquilt::gui
