// Creating the window's widgets. A control the program names is created from the table of
// named controls: its Qt class follows its kind, its captions, limits and lists come from
// the model's state at the first copy. A name missing from the table is a programming
// error and stops the window from being built.
#pragma once

#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/named_controls.hpp"

namespace skyquilt::gui {

// Any widget with an object name (pages, layout boxes, the two chart pictures): parts of
// the window that have no state of their own.
template <typename W, typename... Args>
W* named(QWidget* parent, const char* object_name, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(object_name));
    return widget;
}

// The Qt class that shows a kind of named control.
const char* qt_class(model::ControlKind kind);

// Creates the named control `name` as a child of `parent`; throws std::logic_error when the
// name is not in the table.
QWidget* make_control(QWidget* parent, std::string_view name);

// make_control, as the class the caller lays out; throws when the kind is another class.
template <typename W>
W* control(QWidget* parent, std::string_view name) {
    QWidget* widget = make_control(parent, name);
    auto* typed = qobject_cast<W*>(widget);
    if (!typed)
        throw std::logic_error("The control \"" + std::string(name) + "\" is a " +
                               widget->metaObject()->className() + ", not the class asked for");
    return typed;
}

}  // namespace skyquilt::gui
