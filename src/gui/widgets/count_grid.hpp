// `StringGrid1`: the month count matrix as a 32 x 25 table whose first row (days) and first
// column (hours) are fixed headings; cell (day, hour + 1) shows one hourly count.
#pragma once

#include <QTableWidget>

namespace skyquilt::gui {

class CountGrid : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = 25;

    explicit CountGrid(QWidget* parent = nullptr);
    // Text of a cell; (column, row) as the grid numbers them: column = day, row = hour + 1.
    QString cell(int column, int row) const;
    void set_cell(int column, int row, const QString& text);
};

}  // namespace skyquilt::gui
