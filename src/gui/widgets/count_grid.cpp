// The count grid: cells wide enough for the largest count a monthly file holds (six digits);
// the grid scrolls sideways when the window is narrower than the month.
#include "gui/widgets/count_grid.hpp"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace skyquilt::gui {
namespace {

constexpr int kCellHeight = 17;

QTableWidgetItem* fixed_item(const QString& text, const QBrush& background) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(background);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

}  // namespace

CountGrid::CountGrid(QWidget* parent) : QTableWidget(kRows, kColumns, parent) {
    setObjectName(QStringLiteral("StringGrid1"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setMinimumSectionSize(10);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    // The item's text margins on both sides, as the style draws them, and the grid line.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int cell_width = fontMetrics().horizontalAdvance(QStringLiteral("999999")) + margins + 2;
    horizontalHeader()->setDefaultSectionSize(cell_width);
    verticalHeader()->setDefaultSectionSize(kCellHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Typed text would not reach the counts or the files, so the grid is read-only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);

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
    // The hours column needs two digits only.
    setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("00")) + margins + 2);
    // All 24 hours always show; the days scroll sideways when the page is narrower.
    const int frame = 2 * frameWidth();
    int width = frame;
    for (int column = 0; column < kColumns; ++column) width += columnWidth(column);
    setMaximumWidth(width);
    setMinimumWidth(std::min(width, 400));
    setFixedHeight(kRows * kCellHeight + frame + horizontalScrollBar()->sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QString CountGrid::cell(int column, int row) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void CountGrid::set_cell(int column, int row, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    if (it && it->text() != text) it->setText(text);
}

}  // namespace skyquilt::gui
