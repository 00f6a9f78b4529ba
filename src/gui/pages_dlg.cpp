// The main window: construction, the timers and page changes forwarded to the model, and the
// copy of the model's state back onto the widgets (user actions: user_actions.cpp).
#include "gui/pages_dlg.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/bindings/menu_binding.hpp"
#include "gui/bindings/message_center.hpp"
#include "gui/bindings/qt_text.hpp"
#include "gui/bindings/qt_uploader.hpp"
#include "gui/bindings/state_binding.hpp"
#include "gui/pages/about_box.hpp"
#include "gui/pages/pages.hpp"
#include "gui/widgets/widget_factory.hpp"
#include "model/computer_clock.hpp"
#include "model/model.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::gui {
namespace {

// Tab order of the pages: tab i shows kPages[i]. This table and the addTab calls in build_window
// must list the pages in the same order.
constexpr model::Page kPages[] = {model::Page::observerp, model::Page::TabSheet1,
                                  model::Page::skyquilt, model::Page::HROFFT_tab,
                                  model::Page::internet_sheet};

// Converts byte for byte as Latin-1. The size is passed, so the view needs no terminating null.
QString qname(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Linear search of the five pages. A page that is not found falls back to tab 0, the observer
// page.
int page_index(model::Page page) {
    for (int i = 0; i < 5; ++i)
        if (kPages[i] == page) return i;
    return 0;
}

// The QImage only wraps the canvas bytes in place, as RGB888 rows of stride bytes each, so it is
// valid only while the canvas buffer is.
QPixmap pixmap_of(const chart::Canvas& canvas) {
    const QImage view(canvas.data(), canvas.width(), canvas.height(),
                      static_cast<qsizetype>(canvas.stride()), QImage::Format_RGB888);
    return QPixmap::fromImage(view);  // copies the pixels
}

}  // namespace

// Order matters. The clock, message centre, UI port, uploader and mailer must exist before the
// model, which gets references to them through Ports. The widgets, timers and connections come
// next, and FormCreate runs last.
TPagesDlg::TPagesDlg(const std::filesystem::path& start_folder, std::unique_ptr<model::Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<model::ComputerClock>()) {
    setObjectName(QStringLiteral("PagesDlg"));
    messages_ = new MessageCenter(this, *clock_);
    ui_ = std::make_unique<GuiUi>(this, *messages_, *clock_,
                                  [this](const std::optional<std::filesystem::path>& chosen) {
                                      // Each callback into the model goes through forward, so the
                                      // widgets are synced right after the model changes.
                                      forward([this, chosen] { model_->answer_open_file(chosen); });
                                  });
    uploader_ = new QtUploader(
        [this](int percent) { forward([this, percent] { model_->transfers.progress(percent); }); },
        [this](const upload::UploadResult& result) {
            // Capturing result by reference works because forward runs the lambda at once, while
            // result is still alive.
            forward([this, &result] { model_->transfers.finished(result); });
        },
        this);
    // Woken on the mail thread: the reports go to the model on the window's thread.
    mailer_ = std::make_unique<model::live::PolledMailer>([this] {
        QMetaObject::invokeMethod(
            this, [this] { forward([this] { mailer_->deliver(model_->alerts); }); },
            Qt::QueuedConnection);
    });
    model_ = std::make_unique<model::Model>(
        model::Ports{*clock_, *ui_, browser_, processes_, uploader_, mailer_.get()}, start_folder);

    build_window();
    build_timers();
    binding_ = std::make_unique<StateBinding>(this);
    connect_observer_page();
    connect_data_pages();
    connect_internet_page();
    // The About box is created with the main window and lives as long as it.
    about_ = new Tabout(qt_text(model_->web_links().network_host()), this);
    // The Window flag makes the box a top-level window of its own while it stays a child of the
    // main window.
    about_->setWindowFlag(Qt::Window);
    // finished fires for Close, Escape and the title bar alike, so the model hears of each
    // closing.
    connect(about_, &QDialog::finished, this,
            [this] { forward([this] { model_->links.AboutClose(); }); });

    forward([this] { model_->shell.FormCreate(); });
}

// Timers stop first, so no timeout reaches the model during teardown.
TPagesDlg::~TPagesDlg() {
    for (QTimer* t : std::as_const(timers_)) t->stop();
    delete uploader_;  // ends a running upload before the model it reports to goes
    mailer_.reset();   // likewise a mail under way
    model_->shell.FormDestroy();
}

void TPagesDlg::build_window() {
    // The minimum equals the starting size, so the window never shrinks below it.
    resize(800, 570);
    setMinimumSize(800, 570);

    menu_ = new MenuBinding(this, menuBar(), [this](const QString& name) { menu_chosen(name); });
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* processing = new QHBoxLayout;
    processing->addWidget(control<QLabel>(central, "processing_label"));
    processing->addWidget(control<QLabel>(central, "Label19"));
    auto* bar = control<QProgressBar>(central, "processbar");
    bar->setTextVisible(false);
    bar->setMaximumHeight(14);
    processing->addWidget(bar, 1);
    layout->addLayout(processing);

    // Tabs are added in kPages order with empty captions; the captions are set from the model just
    // below.
    pages_ = named<QTabWidget>(central, "Page_control");
    pages_->addTab(build_observer_page(pages_), QString());
    pages_->addTab(build_data_page(pages_), QString());
    pages_->addTab(build_chart_page(pages_), QString());
    pages_->addTab(build_hrofft_page(pages_), QString());
    pages_->addTab(build_internet_page(pages_), QString());
    for (int i = 0; i < 5; ++i) pages_->setTabText(i, qname(model::page_caption(kPages[i])));
    // Connected after the tabs are added, so building the tab widget does not send page changes to
    // the model.
    connect(pages_, &QTabWidget::currentChanged, this, &TPagesDlg::page_chosen);
    layout->addWidget(pages_, 1);
    setCentralWidget(central);

    // Framed, so that a long note on the left ends visibly where the live status begins
    // instead of running into it.
    auto* live_status = named<QLabel>(this, "live_status");
    live_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(live_status);
    auto* upload_status = named<QLabel>(this, "upload_status");
    upload_status->setMaximumWidth(420);
    upload_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(upload_status);
    upload_status->hide();  // until the first upload ends
    statusBar()->addPermanentWidget(messages_->log_button());
}

// Makes one QTimer per timer in the model's state, stored in timers_ under its name. Only the
// interval is set here; apply_timers starts and stops them.
void TPagesDlg::build_timers() {
    model::visit_timers(
        model_->state().window.timers, [&](std::string_view name, const model::Timer& state) {
            auto* timer = new QTimer(this);
            const QString object_name = qname(name);
            timer->setObjectName(object_name);
            timer->setInterval(state.interval_ms);
            const std::string key(name);
            // key is a std::string copy because the string_view need not outlive this visit.
            connect(timer, &QTimer::timeout, this,
                    [this, key] { forward([this, key] { model_->timer_fired(key); }); });
            timers_.insert(object_name, timer);
        });
}

// The tab widget sends -1 when no tab is current; that and anything past the fifth tab are
// ignored.
void TPagesDlg::page_chosen(int index) {
    if (index < 0 || index >= 5) return;
    const model::Page page = kPages[index];
    forward([this, page] { model_->shell.show_page(page); });
}

// Runs the model call, then copies the model's new state onto the widgets, so the screen reflects
// each change made through here.
void TPagesDlg::forward(const std::function<void()>& call) {
    call();
    sync();
}

// Applies the window state in a fixed order: the bound controls, the menu, the pictures, the
// timers, and last the window-wide items.
void TPagesDlg::sync() {
    const model::WindowState& window = model_->state().window;
    binding_->apply(window);
    menu_->apply(window.menu);
    apply_pictures();
    apply_timers();
    apply_window();
}

// A timer that is already running at the same interval is left alone, so a sync does not restart
// its countdown. An interval change restarts it.
void TPagesDlg::apply_timers() {
    model::visit_timers(
        model_->state().window.timers, [&](std::string_view name, const model::Timer& state) {
            QTimer* timer = timers_.value(qname(name));
            if (!state.enabled) {
                if (timer->isActive()) timer->stop();
            } else if (!timer->isActive() || timer->interval() != state.interval_ms) {
                timer->start(state.interval_ms);
            }
        });
}

void TPagesDlg::apply_pictures() {
    // Revision check: the chart images are converted only when the chart has changed since the
    // last sync, not on every model call.
    if (model_->chart.revision() == shown_revision_) return;
    shown_revision_ = model_->chart.revision();
    findChild<QLabel*>(QStringLiteral("colorimg"))->setPixmap(pixmap_of(model_->chart.colorimg()));
    findChild<QLabel*>(QStringLiteral("ftp_img"))->setPixmap(pixmap_of(model_->chart.ftp_img()));
}

void TPagesDlg::apply_window() {
    const model::WindowState& window = model_->state().window;
    const QString title = qt_text(window.title);
    if (windowTitle() != title) setWindowTitle(title);
    auto* live_status = findChild<QLabel*>(QStringLiteral("live_status"));
    const QString status = qt_text(window.live_status);
    if (live_status->text() != status) live_status->setText(status);
    // An empty status hides the label, so no empty frame shows in the status bar.
    live_status->setVisible(!status.isEmpty());
    // The web site may come from the station's own settings, read at start-up.
    about_->set_web_address(qt_text(model_->web_links().network_host()));
    {
        // Blocks currentChanged, so moving to the model's page does not call page_chosen and send
        // that page back to the model.
        const QSignalBlocker blocker(pages_);
        const int index = page_index(window.page);
        if (pages_->currentIndex() != index) pages_->setCurrentIndex(index);
    }
    // Shows and raises the box only when it is hidden, and hides it only when it is shown, so
    // repeated syncs do nothing.
    if (window.about_visible && about_->isHidden()) {
        about_->show();
        about_->raise();
    } else if (!window.about_visible && !about_->isHidden()) {
        about_->hide();
    }
    ask_exit_question(window.exit_question);
    // closing_ stops a second close from being queued. singleShot with 0 closes after this sync
    // has returned rather than in the middle of it.
    if (window.close_requested && !closing_) {
        closing_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TPagesDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show is forwarded; later show events leave the model alone.
    if (shown_once_) return;
    shown_once_ = true;
    forward([this] { model_->shell.FormShow(); });
}

// Asked while live mode runs; the answer goes back to the model, which decides.
void TPagesDlg::ask_exit_question(const std::string& question) {
    // An empty question means none is pending, and an open box is not replaced by a new one.
    if (question.empty() || exit_box_) return;
    exit_box_ = new QMessageBox(QMessageBox::Question, QStringLiteral("Exit"), qt_text(question),
                                QMessageBox::Yes | QMessageBox::No, this);
    exit_box_->setObjectName(QStringLiteral("exit_question"));
    // No is the default button, so pressing Enter does not quit.
    exit_box_->setDefaultButton(QMessageBox::No);
    exit_box_->setAttribute(Qt::WA_DeleteOnClose);
    // WindowModal blocks only the main window. open() returns at once and the answer arrives
    // through finished.
    exit_box_->setWindowModality(Qt::WindowModal);
    connect(exit_box_, &QMessageBox::finished, this, [this](int result) {
        const bool quit = result == QMessageBox::Yes;
        forward([this, quit] { model_->links.exit_answered(quit); });
    });
    exit_box_->open();
}

// terminating_ is set first, so closeEvent closes without asking even while live mode runs.
void TPagesDlg::terminate() {
    terminating_ = true;
    close();
}

void TPagesDlg::closeEvent(QCloseEvent* event) {
    // While live mode runs, the title bar's close button is an Exit too, which asks first; a
    // stop signal or the model's own request closes at once.
    if (!terminating_ && !model_->state().window.close_requested && model_->guard.held()) {
        event->ignore();
        forward([this] { model_->links.Exit1Click(); });
        return;
    }
    closing_ = true;
    // Timers stop before FormClose, so none fires into a closing model.
    for (QTimer* t : std::as_const(timers_)) t->stop();
    model_->shell.FormClose();
    about_->hide();
    event->accept();
}

}  // namespace skyquilt::gui
