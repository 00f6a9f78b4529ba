// The Qt side of the model's ports.
#include "gui/bindings/gui_ports.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include "gui/bindings/message_center.hpp"
#include "gui/bindings/qt_text.hpp"

namespace skyquilt::gui {

std::filesystem::path fs_path(const QString& file) {
#ifdef _WIN32
    // Qt's dialogs give C:/Stations/...; the program shows and stores C:\Stations\...
    return std::filesystem::path(QDir::toNativeSeparators(file).toStdWString());
#else
    return std::filesystem::path(file.toStdString());
#endif
}

QString qt_path(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QString::fromStdString(path.string());
#endif
}

GuiUi::GuiUi(QWidget* window, MessageCenter& messages, const model::Clock& clock, Answer answer)
    : window_(window), messages_(messages), clock_(clock), answer_(std::move(answer)) {}

void GuiUi::message(const model::Message& message) { messages_.post(message); }

void GuiUi::withdraw(const std::string& text) {
    auto* main = qobject_cast<QMainWindow*>(window_);
    if (main && main->statusBar()->currentMessage() == qt_text(text))
        main->statusBar()->clearMessage();
}

void GuiUi::request_open_file(const model::OpenFileRequest& request) {
    // A new request replaces a dialog never answered; its answer would reach the new one.
    if (open_dialog_) {
        open_dialog_->disconnect();
        open_dialog_->close();
    }
    auto* dialog = new QFileDialog(window_);
    open_dialog_ = dialog;
    dialog->setObjectName(request.dialog == model::OpenDialog::Openpng
                              ? QStringLiteral("Openpng")
                              : QStringLiteral("dialogopen"));
#ifndef _WIN32
    // Qt's own dialog on Linux: the same on every desktop, and never a nested event loop.
    // Windows users get the system's dialog, whose columns fit their names.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(qt_path(request.initial_folder));
    // Qt compares name filters without regard to letter case, as the pattern asks.
    dialog->setNameFilters({qt_text(request.filter_text), QStringLiteral("All files (*)")});
    Answer answer = answer_;
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            answer(fs_path(chosen.first()));
        } else {
            answer(std::nullopt);
        }
    });
    QPointer<QFileDialog> guard(dialog);
    QTimer::singleShot(0, dialog, [guard] {
        if (guard) guard->open();
    });
}

void GuiBrowser::open_url(const std::string& url) {
    // The program does not report a browser that fails to start.
    QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))));
}

void GuiUi::event(const std::string& name, const std::string& details) {
    auto* main = qobject_cast<QMainWindow*>(window_);
    if (!main) return;
    if (name == "upload") {
        upload_event(details);
        return;
    }
    if (name == "rollover") {
        messages_.post({"New month " + details + ": its counts go to a new monthly count file",
                        model::MessageKind::Note});
        return;
    }
    const QString text = qt_text(details.empty() ? name : name + " " + details);
    main->statusBar()->showMessage(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) +
                                   text);
}

// "done FILE FILE", "aborted REASON" or "skipped". A failed upload has already reported its
// reason as an error; a good one says which files went.
void GuiUi::upload_event(const std::string& details) {
    const auto space = details.find(' ');
    const std::string result = details.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : details.substr(space + 1);
    const app::DateTime t = clock_.now();
    const QString at = QStringLiteral("%1:%2")
                           .arg(t.hour, 2, 10, QLatin1Char('0'))
                           .arg(t.minute, 2, 10, QLatin1Char('0'));
    QString status = QStringLiteral("Last upload %1 %2").arg(at, qt_text(result));
    if (result == "done") {
        std::string names = rest;
        if (const auto gap = names.find(' '); gap != std::string::npos)
            names.replace(gap, 1, " and ");
        messages_.post({"Upload done: " + names, model::MessageKind::Note});
    } else {
        status += QStringLiteral(": ") + qt_text(rest);
        // A slot that passes (the month's file not there yet) is said at each slot, as the
        // command-line tool prints it; an aborted upload has said its reason already.
        if (result == "skipped" && !rest.empty())
            messages_.post({"Upload skipped: " + rest, model::MessageKind::Note});
    }
    if (auto* label = window_->findChild<QLabel*>(QStringLiteral("upload_status"))) {
        label->setText(status);
        label->setToolTip(status);
        label->show();
    }
}

}  // namespace skyquilt::gui
