// The "VESK DATA" page: the month as a table, the month and year it is saved for.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "gui/count_grid.hpp"
#include "gui/pages.hpp"
#include "gui/widget_factory.hpp"

namespace skyquilt::gui {

// The count grid sits left-aligned above one row of controls: the label, ComboBox3 and ComboBox4
// for month and year, Save and Clear; the last stretch keeps them at the top.
QWidget* build_data_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new CountGrid(page), 0, Qt::AlignLeft);

    auto* controls = new QHBoxLayout;
    controls->addWidget(make_label(
        page, "Label13", QStringLiteral("Please select Month and Year for this VESK file")));
    controls->addWidget(make_combo(page, "ComboBox3"));
    controls->addWidget(make_combo(page, "ComboBox4"));
    controls->addSpacing(12);
    // connect_data_pages binds Button3 and Button4 to MonthData's Button3Click and Button4Click.
    controls->addWidget(make_button(page, "Button3", QStringLiteral("Save in VESK File")));
    controls->addWidget(make_button(page, "Button4", QStringLiteral("Clear")));
    controls->addStretch(1);
    layout->addLayout(controls);
    layout->addStretch(1);
    return page;
}

}  // namespace skyquilt::gui
