// A picture shown at a whole multiple of its size, nearest neighbour.
#include "gui/widgets/scaled_picture.hpp"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <algorithm>

namespace skyquilt::gui {

namespace {
constexpr int kEdge = 1;  // the one-pixel line around the picture
}

ScaledPicture::ScaledPicture(QSize picture, QWidget* page)
    : QLabel(page), picture_(picture), page_(page) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(minimumSizeHint());
    setMaximumSize(sizeHint());
    page_->installEventFilter(this);
}

QSize ScaledPicture::sizeHint() const { return picture_ * scale_ + QSize(2 * kEdge, 2 * kEdge); }

QSize ScaledPicture::minimumSizeHint() const { return picture_ + QSize(2 * kEdge, 2 * kEdge); }

bool ScaledPicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Resize) fit_to_page();
    return QLabel::eventFilter(watched, event);
}

void ScaledPicture::fit_to_page() {
    const QLayout* layout = page_->layout();
    if (!layout || picture_.isEmpty()) return;
    // The room the picture may take: its own minimum plus what the page has beyond the
    // minimum of everything on it. Both minimums hold whatever the picture's scale, so the
    // factor chosen cannot feed back into the next choice.
    const QSize room = minimumSize() + (page_->size() - layout->minimumSize());
    const int across = (room.width() - 2 * kEdge) / picture_.width();
    const int down = (room.height() - 2 * kEdge) / picture_.height();
    const int k = std::max(1, std::min(across, down));
    if (k == scale_) return;
    scale_ = k;
    setMaximumSize(sizeHint());
    updateGeometry();
    update();
    emit shown_height_changed(sizeHint().height());
}

void ScaledPicture::paintEvent(QPaintEvent*) {
    const QSize shown = picture_ * scale_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(0, 0, shown.width() + 2 * kEdge - 1, shown.height() + 2 * kEdge - 1);
    const QPixmap& picture = pixmap();
    if (!picture.isNull()) painter.drawPixmap(QRect(QPoint(kEdge, kEdge), shown), picture);
}

}  // namespace skyquilt::gui
