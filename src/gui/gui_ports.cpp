// The Qt side of the model's ports.
#include "gui/gui_ports.hpp"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include "gui/message_center.hpp"
#include "gui/qt_text.hpp"

namespace skyquilt::gui {

std::filesystem::path fs_path(const QString& file) {
#ifdef _WIN32
    return std::filesystem::path(file.toStdWString());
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

GuiUi::GuiUi(QWidget* window, MessageCenter& messages, Answer answer)
    : window_(window), messages_(messages), answer_(std::move(answer)) {}

void GuiUi::message(const model::Message& message) { messages_.post(message); }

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
    // Qt's own dialog: the same on every desktop, and never a nested event loop.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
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
    const QString text = qt_text(details.empty() ? name : name + " " + details);
    main->statusBar()->showMessage(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) +
                                   text);
}

}  // namespace skyquilt::gui
