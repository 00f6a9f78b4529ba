// A picture shown at the largest whole multiple of its own size that the page's spare room
// allows, pixel for pixel (nearest neighbour, no blur): a chart of single-pixel cells and
// small text stays crisp at any multiple. The file written stays at its own size; only the
// showing grows.
#pragma once

#include <QLabel>
#include <QSize>

namespace skyquilt::gui {

class ScaledPicture : public QLabel {
    Q_OBJECT
  public:
    // `picture` is the size of the pictures it shows. `page` is the widget whose spare room
    // (its size beyond its layout's minimum) the picture may grow into. The picture's own
    // minimum stays its 1x size, so the window can always shrink back.
    ScaledPicture(QSize picture, QWidget* page);

    // The whole factor the picture is shown at, 1 when there is no room for more.
    int scale() const { return scale_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // The height the picture now takes on screen, its edge included.
    void shown_height_changed(int height);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void fit_to_page();

    QSize picture_;
    QWidget* page_;
    int scale_ = 1;
};

}  // namespace skyquilt::gui
