// The state-to-widget copy, one overload per kind of control.
#include "gui/bindings/state_binding.hpp"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "core/files/input_file.hpp"
#include "core/hrofft/picture_limits.hpp"
#include "gui/bindings/gui_ports.hpp"
#include "gui/bindings/qt_text.hpp"
#include "gui/widgets/count_grid.hpp"
#include "gui/widgets/lamp.hpp"
#include "gui/widgets/widget_factory.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::gui {
namespace {

QString qname(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void set_flags(QWidget* widget, bool enabled, bool visible) {
    if (widget->isEnabledTo(widget->parentWidget()) != enabled) widget->setEnabled(enabled);
    if (widget->isHidden() == visible) widget->setVisible(visible);
}

void set_caption(QWidget* widget, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text() != text) button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() != text) label->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        if (box->title() != text) box->setTitle(text);
    }
}

void bind(QWidget* widget, const model::Control& c) {
    set_caption(widget, qt_text(c.text));
    set_flags(widget, c.enabled, c.visible);
}

// A field the user is typing in: it has the keyboard and holds text not yet handed to the
// model (the server fields hand theirs over when left). A live tick's copy of the model must
// not put the old value back under the user's hands; the field is brought up to date once
// the user leaves it.
bool being_edited(const QLineEdit* edit) { return edit->hasFocus() && edit->isModified(); }

void bind(QWidget* widget, const model::Edit& e) {
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit) return;
    const int max_length = e.max_length > 0 ? e.max_length : 32767;
    if (edit->maxLength() != max_length) edit->setMaxLength(max_length);
    const QString text = qt_text(e.text);
    if (edit->text() != text && !being_edited(edit)) {
        // Keep the caret where the user is typing when the model adjusts the text.
        const int caret = edit->cursorPosition();
        edit->setText(text);
        if (edit->hasFocus()) edit->setCursorPosition(std::min(caret, int(text.size())));
    }
    set_flags(widget, e.enabled, e.visible);
}

void bind(QWidget* widget, const model::CheckBox& c) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;
    set_caption(widget, qt_text(c.text));
    if (button->isChecked() != c.checked) {
        // An exclusive group refuses to leave all its buttons unchecked unless told.
        QButtonGroup* group = button->group();
        const bool exclusive = group && group->exclusive();
        if (exclusive && !c.checked) group->setExclusive(false);
        button->setChecked(c.checked);
        if (exclusive && !c.checked) group->setExclusive(true);
    }
    set_flags(widget, c.enabled, c.visible);
}

void bind(QWidget* widget, const model::ComboBox& c) {
    auto* combo = qobject_cast<QComboBox*>(widget);
    if (!combo) return;
    QStringList items;
    items.reserve(static_cast<qsizetype>(c.items.size()));
    for (const std::string& item : c.items) items << qt_text(item);
    bool same = combo->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = combo->itemText(i) == items[i];
    const QString text = qt_text(c.text);
    if (!same) {
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
    }
    if (combo->isEditable()) {
        const bool typing = combo->lineEdit() && being_edited(combo->lineEdit());
        if ((combo->currentText() != text || !same) && !typing) combo->setEditText(text);
    } else {
        const int index = combo->findText(text);
        if (combo->currentIndex() != index) combo->setCurrentIndex(index);
    }
    set_flags(widget, c.enabled, c.visible);
}

void bind(QWidget* widget, const model::ScrollBar& s) {
    auto* bar = qobject_cast<QScrollBar*>(widget);
    if (!bar) return;
    if (bar->minimum() != s.min || bar->maximum() != s.max) bar->setRange(s.min, s.max);
    if (bar->value() != s.position) bar->setValue(s.position);
    set_flags(widget, s.enabled, s.visible);
}

void bind(QWidget* widget, const model::ProgressBar& p) {
    auto* bar = qobject_cast<QProgressBar*>(widget);
    if (!bar) return;
    if (bar->minimum() != p.min || bar->maximum() != p.max) bar->setRange(p.min, p.max);
    if (bar->value() != p.position) bar->setValue(p.position);
    if (bar->isHidden() == p.visible) bar->setVisible(p.visible);
}

void bind(QWidget* widget, const model::Lamp& l) {
    if (auto* lamp = qobject_cast<Lamp*>(widget))
        lamp->set_colours(QColor(l.outline.r, l.outline.g, l.outline.b),
                          QColor(l.fill.r, l.fill.g, l.fill.b));
}

// A picture loaded from its file, shown at the label's size; no file (or one that does not
// load, which the model has reported) shows black.
// A picture file read through the program's safe open: a named pipe in its place must not
// freeze the window, nor a huge file fill its memory. Null when it cannot be read.
QImage picture_of(const std::filesystem::path& path) {
    try {
        text::InputFile file(path, hrofft::kMaxPictureFileBytes);
        QByteArray bytes(static_cast<qsizetype>(file.size()), Qt::Uninitialized);
        std::size_t used = 0;
        const auto size = static_cast<std::size_t>(bytes.size());
        while (used < size) {
            const std::size_t n = file.read(bytes.data() + used, size - used);
            if (n == 0) break;
            used += n;
        }
        bytes.truncate(static_cast<qsizetype>(used));
        return QImage::fromData(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

void bind(QWidget* widget, const model::Picture& p) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) return;
    if (!p.missing_text.empty()) {
        const QString text = qt_text(p.missing_text);
        if (label->text() == text) return;
        label->setProperty("bound_file", QString());
        label->setStyleSheet(QStringLiteral("background: black; color: white;"));
        label->setAlignment(Qt::AlignCenter);
        label->setText(text);
        return;
    }
    if (!label->text().isEmpty()) {
        label->clear();
        label->setStyleSheet({});
    }
    const QString file = qt_path(p.file);
    QString key = file;
    for (int column : p.red_columns) key += QLatin1Char(' ') + QString::number(column);
    if (label->property("bound_file").toString() == key && !label->pixmap().isNull()) return;
    label->setProperty("bound_file", key);
    QImage image;
    if (!file.isEmpty()) image = picture_of(p.file);
    if (image.isNull()) {
        image = QImage(label->size(), QImage::Format_RGB888);
        image.fill(Qt::black);
        for (int column : p.red_columns)
            if (column >= 0 && column < image.width())
                for (int y = 0; y < image.height(); ++y) image.setPixelColor(column, y, Qt::red);
    }
    label->setPixmap(QPixmap::fromImage(image));
}

void bind(QWidget* widget, const model::Grid& g) {
    auto* grid = qobject_cast<CountGrid*>(widget);
    if (!grid) return;
    const int columns = std::min<int>(CountGrid::kColumns, static_cast<int>(g.cells.size()));
    for (int column = 0; column < columns; ++column) {
        const auto& cells = g.cells[static_cast<std::size_t>(column)];
        const int rows = std::min<int>(CountGrid::kRows, static_cast<int>(cells.size()));
        for (int row = 0; row < rows; ++row)
            grid->set_cell(column, row, qt_text(cells[static_cast<std::size_t>(row)]));
    }
    set_flags(widget, g.enabled, g.visible);
}

}  // namespace

StateBinding::StateBinding(QWidget* root) {
    const model::WindowState table;
    model::visit_controls(table, [&](const model::NamedControl& row, const auto&) {
        const QString name = qname(row.name);
        const QList<QWidget*> found = root->findChildren<QWidget*>(name);
        // A control the model drives but the window lacks would silently never change.
        if (found.size() != 1)
            throw std::logic_error("The window has " + std::to_string(found.size()) +
                                   " widgets named \"" + std::string(row.name) + "\", not one");
        if (!found.first()->inherits(qt_class(row.kind)))
            throw std::logic_error("The widget \"" + std::string(row.name) + "\" is a " +
                                   found.first()->metaObject()->className() + ", not a " +
                                   qt_class(row.kind));
        widgets_.insert(name, found.first());
    });
}

void StateBinding::apply(const model::WindowState& window) {
    model::visit_controls(window, [&](const model::NamedControl& row, const auto& control) {
        QWidget* w = widgets_.value(qname(row.name));
        const QSignalBlocker blocker(w);
        bind(w, control);
    });
}

}  // namespace skyquilt::gui
