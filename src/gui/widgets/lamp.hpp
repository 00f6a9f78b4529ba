// A small round indicator lamp (black outline, filled with its colour), like `led1` and `led2`.
#pragma once

#include <QColor>
#include <QWidget>

namespace skyquilt::gui {

class Lamp : public QWidget {
    Q_OBJECT
  public:
    explicit Lamp(QWidget* parent = nullptr);
    void set_colours(const QColor& outline, const QColor& fill);
    QColor outline() const { return outline_; }
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {15, 17}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor outline_{Qt::black};
    QColor colour_{128, 128, 128};
};

}  // namespace skyquilt::gui
