// The main menu `MainMenu1`, rebuilt from the model's menu state whenever it changes: entries
// appear, disappear (a live start removes "Live" and "Open VESK File" and appends its
// banner), change caption or are enabled. Each entry is a QAction (a QMenu for "Live" and
// "Web Links") with the entry's name as object name; actions outlive the rebuilds.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "model/state.hpp"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace skyquilt::gui {

class MenuBinding : public QObject {
    Q_OBJECT
  public:
    // `chosen` is called with the entry's name when the user chooses it.
    MenuBinding(QWidget* window, QMenuBar* bar, std::function<void(const QString&)> chosen);

    void apply(const model::MainMenu& menu);
    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }

  private:
    void rebuild(const model::MainMenu& menu);

    QWidget* window_;
    QMenuBar* bar_;
    QHash<QString, QAction*> actions_;  // every entry; a sub-menu's entry is its menuAction
    QHash<QString, QMenu*> menus_;      // the bar entries with sub-entries
    std::optional<model::MainMenu> shown_;
};

}  // namespace skyquilt::gui
