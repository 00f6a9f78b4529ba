// The indicator lamp widget.
#include "gui/widgets/lamp.hpp"

#include <QPainter>

namespace skyquilt::gui {

Lamp::Lamp(QWidget* parent) : QWidget(parent) { setFixedSize(15, 17); }

void Lamp::set_colours(const QColor& outline, const QColor& fill) {
    // Equal colours return early, so no repaint.
    if (outline == outline_ && fill == colour_) return;
    outline_ = outline;
    colour_ = fill;
    update();
}

void Lamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline_);
    painter.setBrush(colour_);
    // A circle of diameter width − 1 (14), offset half a pixel so the one-pixel pen lands on whole
    // pixels.
    painter.drawEllipse(QRectF(0.5, 1.5, width() - 1.0, width() - 1.0));
}

}  // namespace skyquilt::gui
