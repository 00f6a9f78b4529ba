// Shows the model's messages without letting them pile up. The rule (one box at a time, the
// others waiting, a copy of a waiting message never queued twice, all kept in a log) is the
// model's MessageQueue; this class puts it on screen. No box blocks the message loop: the
// few messages that must be answered at once are window-modal, shown with show(), not exec(),
// so every timer keeps ticking while a box waits for its OK.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "model/message_queue.hpp"
#include "model/ports.hpp"

class QPushButton;
class QWidget;

namespace skyquilt::gui {

class MessageCenter : public QObject {
    Q_OBJECT
  public:
    MessageCenter(QWidget* window, const model::Clock& clock);

    // Returns at once; a box, if one is due, appears on the next turn of the message loop.
    void post(const model::Message& message);

    const model::MessageQueue& queue() const { return queue_; }
    // The status-bar button that opens the log.
    QPushButton* log_button() const { return log_button_; }
    void open_log();

  private:
    QMessageBox* make_box(const model::Message& message, bool modal);
    void show_informative(const model::Message& message);
    void informative_closed();
    void refresh_button();

    QWidget* window_;
    const model::Clock& clock_;
    model::MessageQueue queue_;
    QPointer<QMessageBox> box_;
    QPointer<QMessageBox> modal_box_;
    QPushButton* log_button_;
};

}  // namespace skyquilt::gui
