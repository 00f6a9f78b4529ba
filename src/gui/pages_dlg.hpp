// `TPagesDlg`, the main window: the menu, the processing bar, the five pages, the timers and
// the About box, all showing the application model's state. The window decides nothing: it
// forwards each user action and timer tick to the model's handler of the same name, then
// copies the model's state back onto the widgets.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "gui/bindings/gui_ports.hpp"
#include "model/live/polled_mailer.hpp"
#include "model/platform.hpp"

class QTabWidget;
class QTimer;

namespace skyquilt::model {
class Model;
}

namespace skyquilt::gui {

class MenuBinding;
class MessageCenter;
class QtUploader;
class StateBinding;
class Tabout;

class TPagesDlg : public QMainWindow {
    Q_OBJECT
  public:
    // start_folder: the process's current directory, the first working folder.
    // Runs the window's creation (the model's start-up steps); the first page's show
    // handler runs when the window is first shown.
    explicit TPagesDlg(const std::filesystem::path& start_folder,
                       std::unique_ptr<model::Clock> clock = nullptr);
    ~TPagesDlg() override;

    model::Model& model() { return *model_; }
    Tabout& about_box() { return *about_; }
    MessageCenter& messages() { return *messages_; }
    QTimer* timer(const QString& name) const { return timers_.value(name); }

    // Copies the model's state onto the widgets; run after every call into the model.
    void sync();
    // Closes without asking, as a stop signal (SIGTERM) asks: live mode's stop is recorded.
    void terminate();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_window();
    void build_timers();
    void connect_observer_page();
    void connect_data_pages();
    void connect_internet_page();
    void connect_server_fields();
    // Forwards the clicks of the named buttons to the handlers of one part of the model.
    template <class Target>
    void connect_clicks(Target& part,
                        std::initializer_list<std::pair<const char*, void (Target::*)()>> clicks);
    void menu_chosen(const QString& name);
    void page_chosen(int index);
    // Runs a model call, then brings the widgets up to date.
    void forward(const std::function<void()>& call);
    void apply_timers();
    void apply_pictures();
    void apply_window();
    void ask_exit_question(const std::string& question);

    std::unique_ptr<model::Clock> clock_;
    model::SystemProcessList processes_;
    GuiBrowser browser_;
    MessageCenter* messages_ = nullptr;
    std::unique_ptr<GuiUi> ui_;
    QtUploader* uploader_ = nullptr;  // a child: its thread stops before the model goes
    // The alerts' mail thread; its reports come back through the event queue.
    std::unique_ptr<model::live::PolledMailer> mailer_;
    std::unique_ptr<model::Model> model_;

    QTabWidget* pages_ = nullptr;
    Tabout* about_ = nullptr;
    std::unique_ptr<StateBinding> binding_;
    MenuBinding* menu_ = nullptr;
    QHash<QString, QTimer*> timers_;
    unsigned long shown_revision_ = 0;
    bool shown_once_ = false;
    bool closing_ = false;
    bool terminating_ = false;
    QPointer<QMessageBox> exit_box_;
};

}  // namespace skyquilt::gui
