// The widgets of the named controls, one Qt class per kind.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "gui/widgets/count_grid.hpp"
#include "gui/widgets/lamp.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

using model::ControlKind;

// NoInsert keeps typed text out of the item list. AdjustToMinimumContentsLengthWithIcon sizes the
// box by the six-character minimum rather than by its items.
QComboBox* editable_combo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for "Month" and a four-digit year.
    combo->setMinimumContentsLength(6);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

// label and picture both become a plain QLabel, while panel is a QLabel with a sunken panel frame.
// combo_box is editable but drop_down is a plain QComboBox. The result is nullptr only for a value
// outside the enumerators.
QWidget* widget_of_kind(ControlKind kind, QWidget* parent) {
    switch (kind) {
        case ControlKind::label:
        case ControlKind::picture:
            return new QLabel(parent);
        case ControlKind::panel: {
            auto* panel = new QLabel(parent);
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return panel;
        }
        case ControlKind::button:
            return new QPushButton(parent);
        case ControlKind::group_box:
            return new QGroupBox(parent);
        case ControlKind::frame:
            return new QFrame(parent);
        case ControlKind::edit:
            return new QLineEdit(parent);
        case ControlKind::radio_button:
            return new QRadioButton(parent);
        case ControlKind::check_box:
            return new QCheckBox(parent);
        case ControlKind::combo_box:
            return editable_combo(parent);
        case ControlKind::drop_down:
            return new QComboBox(parent);
        case ControlKind::scroll_bar:
            // The scroll bar is always vertical.
            return new QScrollBar(Qt::Vertical, parent);
        case ControlKind::progress_bar:
            return new QProgressBar(parent);
        // Lamp and CountGrid are the program's own widget classes.
        case ControlKind::lamp:
            return new Lamp(parent);
        case ControlKind::grid:
            return new CountGrid(parent);
    }
    return nullptr;
}

}  // namespace

// Gives, for each kind, the class that widget_of_kind builds, written namespace-qualified for the
// program's own classes; e.g. panel gives "QLabel" and grid gives "skyquilt::gui::CountGrid". A
// new kind needs a case in both switches.
const char* qt_class(ControlKind kind) {
    switch (kind) {
        case ControlKind::label:
        case ControlKind::panel:
        case ControlKind::picture:
            return "QLabel";
        case ControlKind::button:
            return "QPushButton";
        case ControlKind::group_box:
            return "QGroupBox";
        case ControlKind::frame:
            return "QFrame";
        case ControlKind::edit:
            return "QLineEdit";
        case ControlKind::radio_button:
            return "QRadioButton";
        case ControlKind::check_box:
            return "QCheckBox";
        case ControlKind::combo_box:
        case ControlKind::drop_down:
            return "QComboBox";
        case ControlKind::scroll_bar:
            return "QScrollBar";
        case ControlKind::progress_bar:
            return "QProgressBar";
        case ControlKind::lamp:
            return "skyquilt::gui::Lamp";
        case ControlKind::grid:
            return "skyquilt::gui::CountGrid";
    }
    // "QWidget" is returned only for a value outside the enumerators.
    return "QWidget";
}

// Only names in the named-control table are accepted, so a misspelt name throws std::logic_error,
// quoting it, when the page is built instead of yielding an unnamed widget.
QWidget* make_control(QWidget* parent, std::string_view name) {
    const auto row = model::find_named_control(name);
    if (!row)
        throw std::logic_error("\"" + std::string(name) +
                               "\" is not in the table of named controls");
    QWidget* widget = widget_of_kind(row->kind, parent);
    // A string_view need not end in a null, so its size is passed explicitly. The object name
    // equals the table name, which lets findChild locate the widget.
    widget->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    return widget;
}

}  // namespace skyquilt::gui
