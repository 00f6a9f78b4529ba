// The menu rebuild.
#include "gui/bindings/menu_binding.hpp"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "gui/bindings/qt_text.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::gui {
namespace {

QString qname(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Which bar entries own sub-entries.
QHash<QString, bool> parents_of(const model::MainMenu& menu) {
    QHash<QString, bool> parents;
    model::visit_menu(menu, [&](std::string_view, std::string_view parent, const auto&) {
        if (!parent.empty()) parents.insert(qname(parent), true);
    });
    return parents;
}

}  // namespace

MenuBinding::MenuBinding(QWidget* window, QMenuBar* bar, std::function<void(const QString&)> chosen)
    : QObject(window), window_(window), bar_(bar) {
    // A default MainMenu is walked only to learn every entry name, so each entry gets its one
    // action or sub-menu here and rebuild can always look it up by name.
    const model::MainMenu layout;
    const auto parents = parents_of(layout);
    model::visit_menu(layout, [&](std::string_view name, std::string_view, const auto&) {
        const QString object_name = qname(name);
        if (parents.contains(object_name)) {
            // Parented to the window, so that clearing the bar never deletes it.
            auto* sub = new QMenu(window);
            sub->setObjectName(object_name);
            menus_.insert(object_name, sub);
            actions_.insert(object_name, sub->menuAction());
            return;
        }
        auto* action = new QAction(window);
        action->setObjectName(object_name);
        // Connected once; since actions outlive rebuilds, the connection stays valid however often
        // the menu changes.
        connect(action, &QAction::triggered, this, [chosen, object_name] { chosen(object_name); });
        actions_.insert(object_name, action);
    });
}

void MenuBinding::apply(const model::MainMenu& menu) {
    // The first call always rebuilds, because nothing has been shown yet.
    if (shown_ && *shown_ == menu) return;
    rebuild(menu);
    shown_ = menu;
}

void MenuBinding::rebuild(const model::MainMenu& menu) {
    // Clearing removes actions without deleting them, as they belong to the window, so they can be
    // re-added below.
    bar_->clear();
    for (QMenu* sub : std::as_const(menus_)) sub->clear();
    model::visit_menu(
        menu, [&](std::string_view name, std::string_view parent, const model::MenuItem& item) {
            QAction* action = actions_.value(qname(name));
            // Caption and enabled flag are set even for absent entries, so an entry that reappears
            // later shows its current state.
            action->setText(item.separator ? QString() : qt_text(item.text));
            action->setEnabled(item.enabled);
            action->setSeparator(item.separator);
            if (!item.present) return;
            if (parent.empty()) {
                bar_->addAction(action);
            } else if (QMenu* sub = menus_.value(qname(parent))) {
                sub->addAction(action);
            }
        });
}

}  // namespace skyquilt::gui
