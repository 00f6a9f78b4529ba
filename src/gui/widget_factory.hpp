// Small helpers that create a named child widget: every component the program names is
// reachable by its object name, so the bindings and the tests find it with findChild.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace skyquilt::gui {

template <typename W, typename... Args>
W* named(QWidget* parent, const char* object_name, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(object_name));
    return widget;
}

inline QLabel* make_label(QWidget* parent, const char* name, const QString& text) {
    return named<QLabel>(parent, name, text);
}

inline QPushButton* make_button(QWidget* parent, const char* name, const QString& caption) {
    return named<QPushButton>(parent, name, caption);
}

inline QRadioButton* make_radio(QWidget* parent, const char* name, const QString& caption) {
    return named<QRadioButton>(parent, name, caption);
}

// max_length 0 keeps Qt's default (no practical limit).
inline QLineEdit* make_edit(QWidget* parent, const char* name, const QString& text = {},
                            int max_length = 0) {
    auto* edit = named<QLineEdit>(parent, name, text);
    if (max_length > 0) edit->setMaxLength(max_length);
    return edit;
}

// An editable drop-down list; its items and text come from the model's state.
inline QComboBox* make_combo(QWidget* parent, const char* name) {
    auto* combo = named<QComboBox>(parent, name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for "Month" and a four-digit year.
    combo->setMinimumContentsLength(6);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

}  // namespace skyquilt::gui
