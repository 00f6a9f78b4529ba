// The "VESK DATA" page: the month as a table, the month and year it is saved for.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/pages/pages.hpp"
#include "gui/widgets/count_grid.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {

// Places the count table above a single row of selectors and buttons. The final stretch keeps both
// at the top when the page is taller than they need.
QWidget* build_data_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(control<CountGrid>(page, "StringGrid1"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(control<QLabel>(page, "Label13"));
    controls->addWidget(control<QComboBox>(page, "ComboBox3"));
    controls->addWidget(control<QComboBox>(page, "ComboBox4"));
    // A 12-pixel gap separates the month and year selectors from the two buttons.
    controls->addSpacing(12);
    controls->addWidget(control<QPushButton>(page, "Button3"));
    controls->addWidget(control<QPushButton>(page, "Button4"));
    controls->addStretch(1);
    layout->addLayout(controls);
    layout->addStretch(1);
    return page;
}

}  // namespace skyquilt::gui
