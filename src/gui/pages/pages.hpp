// Builders of the five pages of the main window. Each creates its page's widgets with their
// object names; behaviour is attached by the window's bindings.
#pragma once

#include <QWidget>

namespace skyquilt::gui {

QWidget* build_observer_page(QWidget* parent);  // "observerp"
QWidget* build_data_page(QWidget* parent);      // "TabSheet1"
QWidget* build_chart_page(QWidget* parent);     // "skyquilt"
QWidget* build_hrofft_page(QWidget* parent);    // "HROFFT_tab"
QWidget* build_internet_page(QWidget* parent);  // "internet_sheet"

}  // namespace skyquilt::gui
