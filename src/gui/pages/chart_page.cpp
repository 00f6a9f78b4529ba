// The "Skyquilt" page: the colour chart with its scale bar, month and year selectors and the
// live lamp.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gui/pages/pages.hpp"
#include "gui/widgets/lamp.hpp"
#include "gui/widgets/scaled_picture.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

// Native size of the chart picture in pixels; the blank placeholder and the scale bar's starting
// height are derived from it.
constexpr int kChartWidth = 371;
constexpr int kChartHeight = 251;

// Builds the label named colorimg, which the main window looks up by name to show each new chart.
// It is filled white until the first chart arrives.
ScaledPicture* chart_picture(QWidget* parent) {
    auto* picture = named<ScaledPicture>(parent, "colorimg", QSize(kChartWidth, kChartHeight));
    // RGB888 is the same format the main window uses when it turns the model's canvases into
    // pixmaps.
    QImage blank(kChartWidth, kChartHeight, QImage::Format_RGB888);
    blank.fill(Qt::white);
    picture->setPixmap(QPixmap::fromImage(blank));
    return picture;
}

QScrollBar* scale_bar(QWidget* parent) {
    // Position 0 at the top: moving the thumb down raises the scale maximum.
    auto* bar = control<QScrollBar>(parent, "ScrollBar1");
    // The bar starts fixed at 253 pixels, the chart's 251 plus 2, until the chart reports its
    // shown height.
    bar->setMinimumHeight(kChartHeight + 2);
    bar->setMaximumHeight(kChartHeight + 2);
    bar->setToolTip(QStringLiteral("Scale maximum"));
    return bar;
}

}  // namespace

// Only layout happens here. Widgets are created under object names, and those names are how the
// rest of the program reaches them, so renaming one cuts it off.
QWidget* build_chart_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("skyquilt"));
    auto* layout = new QVBoxLayout(page);

    auto* chart_row = new QHBoxLayout;
    ScaledPicture* chart = chart_picture(page);
    QScrollBar* bar = scale_bar(page);
    // The scale bar stands as tall as the chart is shown.
    QObject::connect(chart, &ScaledPicture::shown_height_changed, bar,
                     [bar](int height) { bar->setMaximumHeight(height); });
    // AlignTop keeps the chart at the top of the row when the side grid is taller.
    chart_row->addWidget(chart, 0, Qt::AlignTop);
    chart_row->addWidget(bar);
    chart_row->addSpacing(16);

    auto* side = new QGridLayout;
    auto* live_row = new QHBoxLayout;
    live_row->addWidget(control<Lamp>(page, "led2"));
    live_row->addWidget(control<QLabel>(page, "Label20"));
    live_row->addStretch(1);
    // Row 0 spans both columns: the live lamp and its caption, pushed to the left by the stretch.
    side->addLayout(live_row, 0, 0, 1, 2);
    auto* prompt = control<QLabel>(page, "Label11");
    prompt->setWordWrap(true);
    side->addWidget(prompt, 1, 0, 1, 2);
    // Month and year selectors sit side by side in row 2, one per column.
    side->addWidget(control<QComboBox>(page, "ComboBox1"), 2, 0);
    side->addWidget(control<QComboBox>(page, "ComboBox2"), 2, 1);
    auto* name = control<QLabel>(page, "veskname");
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    side->addWidget(name, 3, 0, 1, 2);
    side->addWidget(control<QPushButton>(page, "saveveskbt"), 4, 0, 1, 2);
    side->addWidget(control<QPushButton>(page, "Button5"), 5, 0);
    // Row 6 is empty and takes all spare height, so rows 0 to 5 stay packed at the top.
    side->setRowStretch(6, 1);
    chart_row->addLayout(side);
    chart_row->addStretch(1);
    layout->addLayout(chart_row);
    layout->addStretch(1);
    return page;
}

}  // namespace skyquilt::gui
