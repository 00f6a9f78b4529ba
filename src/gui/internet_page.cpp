// The "Internet FTP Transfer" page: the upload image, the connection type, the upload period
// and hour, Start and Stop, and the upload counters.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/pages.hpp"
#include "gui/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

// The upload image is 700 by 220 pixels; the label adds 2 for its one-pixel frame on each side.
constexpr int kUploadWidth = 700;
constexpr int kUploadHeight = 220;

QLabel* upload_picture(QWidget* parent) {
    auto* picture = named<QLabel>(parent, "ftp_img");
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);  // the white image's edge
    picture->setFixedSize(kUploadWidth + 2, kUploadHeight + 2);
    QImage blank(kUploadWidth, kUploadHeight, QImage::Format_RGB888);
    blank.fill(Qt::white);
    picture->setPixmap(QPixmap::fromImage(blank));
    return picture;
}

// Radio buttons keep their whole caption: the row gives up its spare room first.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const char* name) {
    auto* button = control<QRadioButton>(parent, name);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    group->addButton(button);
    return button;
}

// The three connection choices share one QButtonGroup, which keeps them mutually exclusive and
// apart from the period choices in period_box.
QGroupBox* connection_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "connection_box", QStringLiteral("Connection"));
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    layout->addWidget(radio(box, group, "no_internet"));
    layout->addWidget(radio(box, group, "ftp_modem"));
    layout->addWidget(radio(box, group, "ftp_dsl"));
    layout->addStretch(1);
    return box;
}

// Daily, 12 h and 6 h fill the left column, hourly and 10 minutes the right, with the ftp_hour
// combo in row 0 beside Daily; row 3's stretch pushes the rows up.
QGroupBox* period_box(QWidget* parent) {
    auto* box = named<QGroupBox>(parent, "period_box", QStringLiteral("Transfer period"));
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    grid->addWidget(radio(box, group, "ftp_daily"), 0, 0);
    grid->addWidget(radio(box, group, "ftp_12h"), 1, 0);
    grid->addWidget(radio(box, group, "ftp_6h"), 2, 0);
    grid->addWidget(radio(box, group, "ftp_hourly"), 1, 1);
    grid->addWidget(radio(box, group, "ftp_10mn"), 2, 1);
    // The hour of the daily upload, beside "Daily".
    grid->addWidget(control<QComboBox>(box, "ftp_hour"), 0, 1);
    grid->setRowStretch(3, 1);
    return box;
}

QGroupBox* transfer_box(QWidget* parent) {
    auto* box = control<QGroupBox>(parent, "ftp1");
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(connection_box(box));
    layout->addWidget(period_box(box));
    // Start and Stop stack at the right of the two choice boxes, pushed to the top by the stretch.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(control<QPushButton>(box, "ftp_start"));
    buttons->addWidget(control<QPushButton>(box, "ftp_stop"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return box;
}

QWidget* status_column(QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // ftp_no_live shows in bold red; ftp_live_bar's format puts its value after the caption, for
    // example Live Refresh 42 at value 42.
    auto* no_data = control<QLabel>(column, "ftp_no_live");
    no_data->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(no_data);
    auto* live_bar = control<QProgressBar>(column, "ftp_live_bar");
    live_bar->setFormat(QStringLiteral("Live Refresh %v"));
    layout->addWidget(live_bar);
    layout->addWidget(control<QProgressBar>(column, "ftp_progress"));
    for (const char* label : {"Label16", "transfertaborded", "Label21"})
        layout->addWidget(control<QLabel>(column, label));
    layout->addWidget(control<QPushButton>(column, "save_jpg_ftp"));
    layout->addWidget(control<QCheckBox>(column, "jpgeveryday"));
    layout->addStretch(1);
    return column;
}

// The program's internal operations bound to buttons the user never sees.
void hidden_operations(QWidget* page) {
    // Hidden buttons stay in the widget tree under their names, so findChild still finds them and
    // their clicked signals can be connected, as connect_data_pages does for vesk_factory.
    for (const char* name : {"mhdata_factory", "msd_factory", "spectrum_lab_factory",
                             "meteorv8_factory", "vesk_factory"})
        control<QPushButton>(page, name)->hide();
    control<QFrame>(page, "jpg_auto")->hide();
}

}  // namespace

// The image sits left-aligned over its file name; below it the transfer box keeps its natural
// width while the status column takes the spare width.
QWidget* build_internet_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("internet_sheet"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(upload_picture(page), 0, Qt::AlignLeft);
    auto* file = control<QLabel>(page, "ftp_file");
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);

    auto* lower = new QHBoxLayout;
    lower->addWidget(transfer_box(page), 0, Qt::AlignTop);
    lower->addWidget(status_column(page), 1);
    layout->addLayout(lower);
    layout->addStretch(1);
    // The hidden controls are parented to the page but never added to a layout.
    hidden_operations(page);
    return page;
}

}  // namespace skyquilt::gui
