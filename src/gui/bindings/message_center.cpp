// The message box and the message log.
#include "gui/bindings/message_center.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/bindings/qt_text.hpp"

namespace skyquilt::gui {
namespace {

// Long enough to read a file name twice.
constexpr int kNoteMilliseconds = 15000;

QString kind_title(model::MessageKind kind) {
    switch (kind) {
        case model::MessageKind::Confirmation:
            return QStringLiteral("Confirm");
        case model::MessageKind::Error:
            return QStringLiteral("Error");
        case model::MessageKind::Note:
            return QStringLiteral("Note");
        case model::MessageKind::Information:
            break;
    }
    return QStringLiteral("Information");
}

QMessageBox::Icon kind_icon(model::MessageKind kind) {
    switch (kind) {
        case model::MessageKind::Confirmation:
            return QMessageBox::Question;
        case model::MessageKind::Error:
            return QMessageBox::Critical;
        case model::MessageKind::Information:
        case model::MessageKind::Note:
            break;
    }
    return QMessageBox::Information;
}

QString log_line(const model::LoggedMessage& entry) {
    const app::DateTime& t = entry.time;
    return QStringLiteral("%1-%2-%3 %4:%5:%6  %7: %8")
        .arg(t.year, 4, 10, QLatin1Char('0'))
        .arg(t.month, 2, 10, QLatin1Char('0'))
        .arg(t.day, 2, 10, QLatin1Char('0'))
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'))
        .arg(kind_title(entry.message.kind),
             qt_text(entry.message.detail.empty()
                         ? entry.message.text
                         : entry.message.text + " (" + entry.message.detail + ")"));
}

}  // namespace

MessageCenter::MessageCenter(QWidget* window, const model::Clock& clock)
    : QObject(window), window_(window), clock_(clock) {
    log_button_ = new QPushButton(window);
    log_button_->setObjectName(QStringLiteral("messages_button"));
    log_button_->setFlat(true);
    connect(log_button_, &QPushButton::clicked, this, &MessageCenter::open_log);
    refresh_button();
}

void MessageCenter::post(const model::Message& message) {
    // What a timer found while nobody may be there waits in the log, not in a box: a station
    // left alone for weeks must find its window as it left it.
    if (message.kind == model::MessageKind::Note || message.unattended) {
        model::Message logged = message;
        logged.modal = false;
        queue_.push(logged, clock_.now(), false);
        if (auto* main = qobject_cast<QMainWindow*>(window_))
            main->statusBar()->showMessage(qt_text(message.text), kNoteMilliseconds);
        refresh_button();
        return;
    }
    // The same question already waiting for its answer is not asked twice.
    if (message.modal && modal_box_ && bytes_text(modal_box_->text()) == message.text) return;
    const bool show = queue_.push(message, clock_.now());
    if (show && message.modal) {
        modal_box_ = make_box(message, true);
        // One box at a time: an informative box steps aside until the question is answered.
        connect(modal_box_, &QMessageBox::finished, this, [this] {
            if (box_) box_->show();
        });
        QPointer<QMessageBox> box = modal_box_;
        QPointer<QMessageBox> informative = box_;
        QTimer::singleShot(0, this, [box, informative] {
            if (!box) return;
            if (informative) informative->hide();
            box->show();
        });
    } else if (show) {
        show_informative(message);
    }
    refresh_button();
}

QMessageBox* MessageCenter::make_box(const model::Message& message, bool modal) {
    auto* box = new QMessageBox(kind_icon(message.kind), kind_title(message.kind),
                                qt_text(message.text), QMessageBox::Ok, window_);
    box->setObjectName(modal ? QStringLiteral("modal_message_box") : QStringLiteral("message_box"));
    box->setProperty("detail", qt_text(message.detail));
    box->setInformativeText(qt_text(message.detail));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal keeps the user's hands off the window until answered; shown with show(),
    // so the message loop and the timers run on.
    box->setWindowModality(modal ? Qt::WindowModal : Qt::NonModal);
    // A box that may come at any moment (a reminder on leaving a field, a tick's report)
    // never takes the keyboard from the field being typed in: the next keys stay there.
    if (!modal) {
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    return box;
}

// Shown after the running handler or tick has returned, so its caller is never held up.
void MessageCenter::show_informative(const model::Message& message) {
    box_ = make_box(message, false);
    connect(box_, &QMessageBox::finished, this, &MessageCenter::informative_closed);
    QPointer<QMessageBox> box = box_;
    QPointer<QMessageBox> question = modal_box_;
    QTimer::singleShot(0, this, [box, question] {
        if (box && !(question && question->isVisible())) box->show();
    });
}

void MessageCenter::informative_closed() {
    box_ = nullptr;
    if (auto next = queue_.next()) show_informative(*next);
    refresh_button();
}

void MessageCenter::refresh_button() {
    const auto waiting = static_cast<int>(queue_.waiting());
    log_button_->setText(waiting > 0 ? QStringLiteral("Messages (%1 waiting)").arg(waiting)
                                     : QStringLiteral("Messages"));
    log_button_->setEnabled(!queue_.log().empty());
    if (box_) {
        QStringList lines = {box_->property("detail").toString()};
        if (waiting > 0)
            lines << QStringLiteral("%1 more message(s) waiting; all are in the Messages log.")
                         .arg(waiting);
        lines.removeAll(QString());
        box_->setInformativeText(lines.join(QLatin1Char('\n')));
    }
}

void MessageCenter::open_log() {
    auto* dialog = new QDialog(window_);
    dialog->setObjectName(QStringLiteral("message_log"));
    dialog->setWindowTitle(QStringLiteral("Messages"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("message_log_text"));
    view->setReadOnly(true);
    for (const model::LoggedMessage& entry : queue_.log()) view->appendPlainText(log_line(entry));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(640, 320);
    dialog->show();
}

}  // namespace skyquilt::gui
