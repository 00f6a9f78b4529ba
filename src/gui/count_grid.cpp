// The count grid: compact cells so that a whole month fits without scrolling.
#include "gui/count_grid.hpp"

#include <QHeaderView>

namespace skyquilt::gui {
namespace {

// Cells are 23 by 17 pixels; the grid's fixed size is computed from these, so changing them
// resizes the whole widget.
constexpr int kCellWidth = 23;
constexpr int kCellHeight = 17;

QTableWidgetItem* fixed_item(const QString& text, const QBrush& background) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(background);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

// Row 0 holds day numbers from 1 and column 0 hour numbers from 0, so data cell (row r, column c)
// holds hour r-1 of day c. Heading cells are only enabled, neither selectable nor editable.
CountGrid::CountGrid(QWidget* parent) : QTableWidget(kRows, kColumns, parent) {
    setObjectName(QStringLiteral("StringGrid1"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Lowered so the small default sizes set next are not held up by a larger minimum.
    horizontalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setMinimumSectionSize(10);
    horizontalHeader()->setDefaultSectionSize(kCellWidth);
    verticalHeader()->setDefaultSectionSize(kCellHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Typed text would not reach the counts or the files, so the grid is read-only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);

    const QBrush heading = palette().button();
    setItem(0, 0, fixed_item({}, heading));
    for (int day = 1; day < kColumns; ++day)
        setItem(0, day, fixed_item(QString::number(day), heading));
    for (int hour = 0; hour + 1 < kRows; ++hour)
        setItem(hour + 1, 0, fixed_item(QString::number(hour), heading));
    for (int row = 1; row < kRows; ++row) {
        for (int column = 1; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(row, column, item);
        }
    }
    // Every column at 23 pixels plus the frame on both sides: with a 1-pixel frame, kColumns*23 +
    // 2. All cells fit, so scroll bars are off.
    const int frame = 2 * frameWidth();
    setFixedSize(kColumns * kCellWidth + frame, kRows * kCellHeight + frame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Takes column first, then row, the reverse of QTableWidget::item; a cell outside the grid reads
// as empty, and set_cell ignores it and writes only text that differs.
QString CountGrid::cell(int column, int row) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void CountGrid::set_cell(int column, int row, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    if (it && it->text() != text) it->setText(text);
}

}  // namespace skyquilt::gui
