// Copies the model's window state onto the widgets: texts, enabled, visible and checked
// flags, drop-down items, grid cells, progress and scroll bars, lamps and pictures. Widgets
// are found by the object names of the table of named controls. Signals are blocked while a
// widget is set, so the state never runs a change handler back.
#pragma once

#include <QHash>
#include <QString>

#include "model/state.hpp"

class QWidget;

namespace skyquilt::gui {

class StateBinding {
  public:
    // Collects the named widgets under `root` once; throws std::logic_error when a control
    // of the table is missing, named twice or of another class than its kind.
    explicit StateBinding(QWidget* root);

    void apply(const model::WindowState& window);
    // The widget bound to a state name, or nullptr.
    QWidget* widget(const QString& name) const { return widgets_.value(name); }

  private:
    QHash<QString, QWidget*> widgets_;
};

}  // namespace skyquilt::gui
