// The "Skyquilt" page: the colour chart with its scale bar, month and year selectors and the
// live lamp.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gui/lamp.hpp"
#include "gui/pages.hpp"
#include "gui/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

// The chart image is 371 by 251 pixels; the picture label and the scale bar add 2 for the
// one-pixel box frame on each side, giving 373 by 253.
constexpr int kChartWidth = 371;
constexpr int kChartHeight = 251;

QLabel* chart_picture(QWidget* parent) {
    auto* picture = make_label(parent, "colorimg", {});
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);  // the white chart's edge
    picture->setFixedSize(kChartWidth + 2, kChartHeight + 2);
    QImage blank(kChartWidth, kChartHeight, QImage::Format_RGB888);
    blank.fill(Qt::white);
    picture->setPixmap(QPixmap::fromImage(blank));
    return picture;
}

QScrollBar* scale_bar(QWidget* parent) {
    // Position 0 at the top: moving the thumb down raises the scale maximum.
    auto* bar = named<QScrollBar>(parent, "ScrollBar1", Qt::Vertical);
    // Matching the framed picture's height keeps the bar flush with the chart; its 0 to 100
    // positions are what ScrollBar1Change receives.
    bar->setFixedHeight(kChartHeight + 2);
    bar->setRange(0, 100);
    bar->setToolTip(QStringLiteral("Scale maximum"));
    return bar;
}

}  // namespace

// Lays out the chart and scale bar side by side, with a grid beside them holding the live lamp,
// the month and year selectors, the file name, Save and Clear.
QWidget* build_chart_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("skyquilt"));
    auto* layout = new QVBoxLayout(page);

    auto* chart_row = new QHBoxLayout;
    chart_row->addWidget(chart_picture(page), 0, Qt::AlignTop);
    chart_row->addWidget(scale_bar(page), 0, Qt::AlignTop);
    chart_row->addSpacing(16);

    auto* side = new QGridLayout;
    auto* live_row = new QHBoxLayout;
    live_row->addWidget(named<Lamp>(page, "led2"));
    live_row->addWidget(make_label(page, "Label20", QStringLiteral("Live ")));
    live_row->addStretch(1);
    // Rows 0, 1, 3 and 4 span both grid columns; only the two selectors and Clear take one column
    // each, and row 6's stretch keeps everything at the top.
    side->addLayout(live_row, 0, 0, 1, 2);
    auto* prompt = make_label(page, "Label11",
                              QStringLiteral("Please select Month and Year for this VESK file"));
    prompt->setWordWrap(true);
    side->addWidget(prompt, 1, 0, 1, 2);
    side->addWidget(make_combo(page, "ComboBox1"), 2, 0);
    side->addWidget(make_combo(page, "ComboBox2"), 2, 1);
    auto* name = make_label(page, "veskname", {});
    // The VESK file name can be selected with the mouse for copying but not edited.
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    side->addWidget(name, 3, 0, 1, 2);
    side->addWidget(
        make_button(page, "saveveskbt", QStringLiteral("Save in VESK File  and  PNG image File")),
        4, 0, 1, 2);
    side->addWidget(make_button(page, "Button5", QStringLiteral("Clear")), 5, 0);
    side->setRowStretch(6, 1);
    chart_row->addLayout(side);
    chart_row->addStretch(1);
    layout->addLayout(chart_row);
    layout->addStretch(1);
    return page;
}

}  // namespace skyquilt::gui
