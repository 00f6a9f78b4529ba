// The model's doors to the user, implemented with Qt: messages through the MessageCenter,
// open dialogs that answer the model later, and the desktop's browser.
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <optional>

#include "model/ports.hpp"

class QString;
class QWidget;

namespace skyquilt::gui {

class MessageCenter;

// A path from a file name as Qt gives it, and back.
std::filesystem::path fs_path(const QString& file);
QString qt_path(const std::filesystem::path& path);

class GuiUi : public model::Ui {
  public:
    using Answer = std::function<void(const std::optional<std::filesystem::path>&)>;
    // `answer` receives the chosen file or nullopt (cancel), after the dialog has closed.
    GuiUi(QWidget* window, MessageCenter& messages, const model::Clock& clock, Answer answer);

    void message(const model::Message& message) override;
    void withdraw(const std::string& text) override;
    // Opens the dialog on the next turn of the message loop, window-modal but not blocking.
    void request_open_file(const model::OpenFileRequest& request) override;
    // A live run's events go to the status bar; uploads and month changes to the Messages
    // log too, and the last upload's time and result stay in the status line.
    void event(const std::string& name, const std::string& details) override;

  private:
    void upload_event(const std::string& details);

    QWidget* window_;
    MessageCenter& messages_;
    const model::Clock& clock_;
    Answer answer_;
    QPointer<QFileDialog> open_dialog_;  // the dialog waiting for the user, if any
};

class GuiBrowser : public model::Browser {
  public:
    void open_url(const std::string& url) override;
};

}  // namespace skyquilt::gui
