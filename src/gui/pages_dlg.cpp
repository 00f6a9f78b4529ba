// The main window: construction, the forwarding of user actions and timer ticks to the model,
// and the copy of the model's state back onto the widgets.
#include "gui/pages_dlg.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/about_box.hpp"
#include "gui/menu_binding.hpp"
#include "gui/message_center.hpp"
#include "gui/pages.hpp"
#include "gui/qt_text.hpp"
#include "gui/state_binding.hpp"
#include "gui/widget_factory.hpp"
#include "model/model.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::gui {
namespace {

constexpr model::Page kPages[] = {model::Page::observerp, model::Page::TabSheet1,
                                  model::Page::skyquilt, model::Page::HROFFT_tab,
                                  model::Page::internet_sheet};

QString qname(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

int page_index(model::Page page) {
    for (int i = 0; i < 5; ++i)
        if (kPages[i] == page) return i;
    return 0;
}

QPixmap pixmap_of(const chart::Canvas& canvas) {
    const QImage view(canvas.data(), canvas.width(), canvas.height(),
                      static_cast<qsizetype>(canvas.stride()), QImage::Format_RGB888);
    return QPixmap::fromImage(view);  // copies the pixels
}

}  // namespace

TPagesDlg::TPagesDlg(const std::filesystem::path& start_folder,
                     std::unique_ptr<model::Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<model::SystemClock>()) {
    setObjectName(QStringLiteral("PagesDlg"));
    messages_ = new MessageCenter(this, *clock_);
    ui_ = std::make_unique<GuiUi>(this, *messages_,
                                  [this](const std::optional<std::filesystem::path>& chosen) {
                                      forward([this, chosen] { model_->answer_open_file(chosen); });
                                  });
    model_ = std::make_unique<model::Model>(
        model::Ports{*clock_, *ui_, browser_, processes_}, start_folder);

    build_window();
    build_timers();
    binding_ = std::make_unique<StateBinding>(this);
    connect_observer_page();
    connect_data_pages();
    connect_internet_page();
    // The About box is created with the main window and lives as long as it.
    about_ = new Tabout(qt_text(model_->web_links().network_host()), this);
    about_->setWindowFlag(Qt::Window);
    connect(about_, &QDialog::finished, this, [this] { forward([this] { model_->links.AboutClose(); }); });

    forward([this] { model_->shell.FormCreate(); });
}

TPagesDlg::~TPagesDlg() {
    for (QTimer* t : std::as_const(timers_)) t->stop();
    model_->shell.FormDestroy();
}

void TPagesDlg::build_window() {
    resize(800, 570);
    setMinimumSize(800, 570);

    menu_ = new MenuBinding(this, menuBar(), [this](const QString& name) { menu_chosen(name); });
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* processing = new QHBoxLayout;
    processing->addWidget(make_label(central, "processing_label", QStringLiteral("Processing")));
    auto* panel = make_label(central, "Label19", QStringLiteral("Processing data -->"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    processing->addWidget(panel);
    auto* bar = named<QProgressBar>(central, "processbar");
    bar->setTextVisible(false);
    bar->setMaximumHeight(14);
    processing->addWidget(bar, 1);
    layout->addLayout(processing);

    pages_ = named<QTabWidget>(central, "Page_control");
    pages_->addTab(build_observer_page(pages_), QString());
    pages_->addTab(build_data_page(pages_), QString());
    pages_->addTab(build_chart_page(pages_), QString());
    pages_->addTab(build_hrofft_page(pages_), QString());
    pages_->addTab(build_internet_page(pages_), QString());
    for (int i = 0; i < 5; ++i) pages_->setTabText(i, qname(model::page_caption(kPages[i])));
    connect(pages_, &QTabWidget::currentChanged, this, &TPagesDlg::page_chosen);
    layout->addWidget(pages_, 1);
    setCentralWidget(central);

    statusBar()->addPermanentWidget(messages_->log_button());
}

void TPagesDlg::build_timers() {
    model::visit_timers(model_->state().window.timers,
                        [&](std::string_view name, const model::Timer& state) {
        auto* timer = new QTimer(this);
        const QString object_name = qname(name);
        timer->setObjectName(object_name);
        timer->setInterval(state.interval_ms);
        const std::string key(name);
        connect(timer, &QTimer::timeout, this,
                [this, key] { forward([this, key] { model_->timer_fired(key); }); });
        timers_.insert(object_name, timer);
    });
}

void TPagesDlg::connect_observer_page() {
    using Change = void (model::StationForm::*)(const std::string&);
    const std::pair<const char*, Change> edits[] = {
        {"fname_edit", &model::StationForm::fname_editChange},
        {"name_edit", &model::StationForm::name_editChange},
        {"cityedit", &model::StationForm::cityeditChange},
        {"long_dedit", &model::StationForm::long_deditChange},
        {"long_mnedit", &model::StationForm::long_mneditChange},
        {"long_sedit", &model::StationForm::long_seditChange},
        {"lat_dedit", &model::StationForm::lat_deditChange},
        {"lat_mnedit", &model::StationForm::lat_mneditChange},
        {"lat_sedit", &model::StationForm::lat_seditChange},
        {"longmapedit", &model::StationForm::longmapeditChange},
        {"latgmapedit", &model::StationForm::latgmapeditChange},
        {"frequencyedit", &model::StationForm::frequencyeditChange},
        {"antennaedit", &model::StationForm::antennaeditChange},
        {"azdeg", &model::StationForm::azdegChange},
        {"eld", &model::StationForm::eldChange},
        {"preampliedit", &model::StationForm::preamplieditChange},
        {"receiveredit", &model::StationForm::receivereditChange},
        {"Edit1", &model::StationForm::Edit1Change},
        {"computer", &model::StationForm::computerChange},
        {"email_edit", &model::StationForm::email_editChange},
    };
    for (auto [name, change] : edits) {
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name));
        // textEdited: the user's typing only, never a text the model put there.
        connect(edit, &QLineEdit::textEdited, this, [this, change](const QString& text) {
            forward([this, change, text] { (model_->station.*change)(bytes_text(text)); });
        });
    }
    auto* country = findChild<QComboBox*>(QStringLiteral("countryselect"));
    auto country_changed = [this](const QString& text) {
        forward([this, text] { model_->station.countryselectChange(bytes_text(text)); });
    };
    connect(country, &QComboBox::textActivated, this, country_changed);
    connect(country->lineEdit(), &QLineEdit::textEdited, this, country_changed);

    using Click = void (model::StationForm::*)();
    const std::pair<const char*, Click> clicks[] = {
        {"east_rbt", &model::StationForm::east_rbtClick},
        {"west_rbt", &model::StationForm::west_rbtClick},
        {"north_rbt", &model::StationForm::north_rbtClick},
        {"sud_rbt", &model::StationForm::sud_rbtClick},
        {"save_obs", &model::StationForm::save_obsClick},
    };
    for (auto [name, click] : clicks) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this,
                [this, click] { forward([this, click] { (model_->station.*click)(); }); });
    }
    connect(findChild<QAbstractButton*>(QStringLiteral("Button6")), &QAbstractButton::clicked,
            this, [this] { forward([this] { model_->month.Button6Click(); }); });
    // Leaving the degree edits, and clicks on the coordinates link or its picture.
    for (const char* name : {"long_dedit", "lat_dedit", "gmaplabellink", "Image3"})
        findChild<QWidget*>(QString::fromLatin1(name))->installEventFilter(this);
}

void TPagesDlg::connect_data_pages() {
    using Change = void (model::MonthData::*)(const std::string&);
    const std::pair<const char*, Change> selectors[] = {
        {"ComboBox1", &model::MonthData::ComboBox1Change},
        {"ComboBox2", &model::MonthData::ComboBox2Change},
        {"ComboBox3", &model::MonthData::ComboBox3Change},
        {"ComboBox4", &model::MonthData::ComboBox4Change},
    };
    for (auto [name, change] : selectors) {
        auto* combo = findChild<QComboBox*>(QString::fromLatin1(name));
        auto changed = [this, change](const QString& text) {
            forward([this, change, text] { (model_->month.*change)(bytes_text(text)); });
        };
        connect(combo, &QComboBox::textActivated, this, changed);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, changed);
    }
    using Click = void (model::MonthData::*)();
    const std::pair<const char*, Click> clicks[] = {
        {"Button3", &model::MonthData::Button3Click},
        {"Button4", &model::MonthData::Button4Click},
        {"Button5", &model::MonthData::Button4Click},
        {"saveveskbt", &model::MonthData::saveveskbtClick},
        {"vesk_factory", &model::MonthData::vesk_factoryClick},
    };
    for (auto [name, click] : clicks) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this,
                [this, click] { forward([this, click] { (model_->month.*click)(); }); });
    }
    // valueChanged is blocked while the state sets the bar, so only the user's moves arrive.
    connect(findChild<QScrollBar*>(QStringLiteral("ScrollBar1")), &QScrollBar::valueChanged,
            this, [this](int position) {
                forward([this, position] { model_->chart.ScrollBar1Change(position); });
            });
}

void TPagesDlg::connect_internet_page() {
    using Click = void (model::InternetPage::*)();
    const std::pair<const char*, Click> clicks[] = {
        {"no_internet", &model::InternetPage::no_internetClick},
        {"ftp_modem", &model::InternetPage::ftp_modemClick},
        {"ftp_dsl", &model::InternetPage::ftp_dslClick},
        {"ftp_daily", &model::InternetPage::ftp_dailyClick},
        {"ftp_12h", &model::InternetPage::ftp_12hClick},
        {"ftp_6h", &model::InternetPage::ftp_6hClick},
        {"ftp_hourly", &model::InternetPage::ftp_hourlyClick},
        {"ftp_10mn", &model::InternetPage::ftp_10mnClick},
        {"save_jpg_ftp", &model::InternetPage::save_jpg_ftpClick},
    };
    for (auto [name, click] : clicks) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this,
                [this, click] { forward([this, click] { (model_->internet.*click)(); }); });
    }
    connect(findChild<QComboBox*>(QStringLiteral("ftp_hour")), &QComboBox::textActivated, this,
            [this](const QString& text) {
                forward([this, text] { model_->internet.ftp_hourChange(bytes_text(text)); });
            });
    connect(findChild<QCheckBox*>(QStringLiteral("jpgeveryday")), &QCheckBox::clicked, this,
            [this](bool checked) {
                forward([this, checked] { model_->internet.jpgeverydayClick(checked); });
            });
}

void TPagesDlg::menu_chosen(const QString& name) {
    auto& links = model_->links;
    const QHash<QString, std::function<void()>> handlers = {
        {QStringLiteral("Exit1"), [&] { links.Exit1Click(); }},
        {QStringLiteral("OpenVESKFile1"), [this] { model_->vesk.OpenVESKFile1Click(); }},
        {QStringLiteral("About1"), [&] { links.About1Click(); }},
        {QStringLiteral("LiveData1"), [&] { links.LiveData1Click(); }},
        {QStringLiteral("VeskSite1"), [&] { links.VeskSite1Click(); }},
        {QStringLiteral("MeteorMSDSoft1"), [&] { links.MeteorMSDSoft1Click(); }},
        {QStringLiteral("SpectrumLabLink1"), [&] { links.SpectrumLabLink1Click(); }},
        {QStringLiteral("MAnalyzer1"), [&] { links.MAnalyzer1Click(); }},
        {QStringLiteral("HROFFT2"), [&] { links.HROFFT2Click(); }},
    };
    if (auto handler = handlers.value(name)) forward(handler);
}

void TPagesDlg::page_chosen(int index) {
    if (index < 0 || index >= 5) return;
    const model::Page page = kPages[index];
    forward([this, page] { model_->shell.show_page(page); });
}

bool TPagesDlg::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    if (event->type() == QEvent::FocusOut) {
        if (name == QLatin1String("long_dedit")) forward([this] { model_->station.long_deditExit(); });
        if (name == QLatin1String("lat_dedit")) forward([this] { model_->station.lat_deditExit(); });
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (name == QLatin1String("gmaplabellink") || name == QLatin1String("Image3"))) {
        forward([this] { model_->station.gmaplabellinkClick(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TPagesDlg::forward(const std::function<void()>& call) {
    call();
    sync();
}

void TPagesDlg::sync() {
    const model::WindowState& window = model_->state().window;
    binding_->apply(window);
    menu_->apply(window.menu);
    apply_pictures();
    apply_timers();
    apply_window();
}

void TPagesDlg::apply_timers() {
    model::visit_timers(model_->state().window.timers,
                        [&](std::string_view name, const model::Timer& state) {
                            QTimer* timer = timers_.value(qname(name));
                            if (!state.enabled) {
                                if (timer->isActive()) timer->stop();
                            } else if (!timer->isActive() || timer->interval() != state.interval_ms) {
                                timer->start(state.interval_ms);
                            }
                        });
}

void TPagesDlg::apply_pictures() {
    if (model_->chart.revision() == shown_revision_) return;
    shown_revision_ = model_->chart.revision();
    findChild<QLabel*>(QStringLiteral("colorimg"))->setPixmap(pixmap_of(model_->chart.colorimg()));
    findChild<QLabel*>(QStringLiteral("ftp_img"))->setPixmap(pixmap_of(model_->chart.ftp_img()));
}

void TPagesDlg::apply_window() {
    const model::WindowState& window = model_->state().window;
    const QString title = qt_text(window.title);
    if (windowTitle() != title) setWindowTitle(title);
    // The web site may come from the station's own settings, read at start-up.
    about_->set_web_address(qt_text(model_->web_links().network_host()));
    {
        const QSignalBlocker blocker(pages_);
        const int index = page_index(window.page);
        if (pages_->currentIndex() != index) pages_->setCurrentIndex(index);
    }
    if (window.about_visible && about_->isHidden()) {
        about_->show();
        about_->raise();
    } else if (!window.about_visible && !about_->isHidden()) {
        about_->hide();
    }
    if (window.close_requested && !closing_) QTimer::singleShot(0, this, &QWidget::close);
}

void TPagesDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_once_) return;
    shown_once_ = true;
    forward([this] { model_->shell.FormShow(); });
}

void TPagesDlg::closeEvent(QCloseEvent* event) {
    closing_ = true;
    for (QTimer* t : std::as_const(timers_)) t->stop();
    model_->shell.FormClose();
    about_->hide();
    event->accept();
}

}  // namespace skyquilt::gui
