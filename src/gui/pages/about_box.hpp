// `Tabout`, the about box: created with the main window, shown without blocking it, hidden
// (not destroyed) when closed.
#pragma once

#include <QDialog>

namespace skyquilt::gui {

class Tabout : public QDialog {
    Q_OBJECT
  public:
    // web_address: the network web site's address shown in the box (no click action).
    explicit Tabout(const QString& web_address, QWidget* parent = nullptr);
    void set_web_address(const QString& web_address);
};

}  // namespace skyquilt::gui
