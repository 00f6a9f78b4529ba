// The window's user actions: each widget signal, menu entry and event that the user
// produces is forwarded to the model's handler of the same name.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>

#include "gui/bindings/qt_text.hpp"
#include "gui/pages_dlg.hpp"
#include "model/model.hpp"

namespace skyquilt::gui {

// Binds each named button's clicked signal to a member function of one model part, so a table of
// name and handler pairs replaces one connect call per button. The button is found by the object
// name the page builders gave it, and the handler is called on the part through a pointer to
// member inside forward.
template <class Target>
void TPagesDlg::connect_clicks(
    Target& part, std::initializer_list<std::pair<const char*, void (Target::*)()>> clicks) {
    // Plain copies, not structured bindings: lambdas may not capture a binding before C++20's
    // later compilers, and clang 14 refuses it.
    for (const auto& entry : clicks) {
        const auto click = entry.second;
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(entry.first));
        // The lambda takes no arguments, so clicked's checked flag is dropped, which Qt allows.
        // Only the part's address is kept, so the part must outlive the connection.
        connect(button, &QAbstractButton::clicked, this, [this, target = &part, click] {
            forward([target, click] { (target->*click)(); });
        });
    }
}

// Wires the Observer page: each line edit in the table sends the user's edits to its StationForm
// handler, the country selector sends choices and typed text, the buttons go through
// connect_clicks, and four widgets are watched by eventFilter.
void TPagesDlg::connect_observer_page() {
    using Change = void (model::pages::StationForm::*)(const std::string&);
    // Each entry pairs an object name, as set in build_observer_page, with the StationForm handler
    // that takes the new text; findChild looks the widget up by that name.
    const std::pair<const char*, Change> edits[] = {
        {"fname_edit", &model::pages::StationForm::fname_editChange},
        {"name_edit", &model::pages::StationForm::name_editChange},
        {"cityedit", &model::pages::StationForm::cityeditChange},
        {"long_dedit", &model::pages::StationForm::long_deditChange},
        {"long_mnedit", &model::pages::StationForm::long_mneditChange},
        {"long_sedit", &model::pages::StationForm::long_seditChange},
        {"lat_dedit", &model::pages::StationForm::lat_deditChange},
        {"lat_mnedit", &model::pages::StationForm::lat_mneditChange},
        {"lat_sedit", &model::pages::StationForm::lat_seditChange},
        {"longmapedit", &model::pages::StationForm::longmapeditChange},
        {"latgmapedit", &model::pages::StationForm::latgmapeditChange},
        {"frequencyedit", &model::pages::StationForm::frequencyeditChange},
        {"antennaedit", &model::pages::StationForm::antennaeditChange},
        {"azdeg", &model::pages::StationForm::azdegChange},
        {"eld", &model::pages::StationForm::eldChange},
        {"preampliedit", &model::pages::StationForm::preamplieditChange},
        {"receiveredit", &model::pages::StationForm::receivereditChange},
        {"Edit1", &model::pages::StationForm::Edit1Change},
        {"computer", &model::pages::StationForm::computerChange},
        {"email_edit", &model::pages::StationForm::email_editChange},
        {"silence_hours", &model::pages::StationForm::silence_hoursChange},
    };
    for (const auto& entry : edits) {
        const Change change = entry.second;
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(entry.first));
        // textEdited: the user's typing only, never a text the model put there.
        connect(edit, &QLineEdit::textEdited, this, [this, change](const QString& text) {
            // text is captured by value, so the inner lambda owns its copy whenever forward runs
            // it.
            forward([this, change, text] { (model_->station.*change)(bytes_text(text)); });
        });
    }
    // Both signals feed one handler: textActivated for a choice from the list, textEdited for text
    // typed into the combo's line edit. lineEdit() is null for a combo that is not editable, so
    // this relies on make_combo giving an editable one.
    auto* country = findChild<QComboBox*>(QStringLiteral("countryselect"));
    auto country_changed = [this](const QString& text) {
        forward([this, text] { model_->station.countryselectChange(bytes_text(text)); });
    };
    connect(country, &QComboBox::textActivated, this, country_changed);
    connect(country->lineEdit(), &QLineEdit::textEdited, this, country_changed);

    // The hemisphere radio buttons report clicks only, so the model hears which button the user
    // pressed, not the one that became unchecked.
    connect_clicks(model_->station,
                   {
                       {"east_rbt", &model::pages::StationForm::east_rbtClick},
                       {"west_rbt", &model::pages::StationForm::west_rbtClick},
                       {"north_rbt", &model::pages::StationForm::north_rbtClick},
                       {"sud_rbt", &model::pages::StationForm::sud_rbtClick},
                       {"save_obs", &model::pages::StationForm::save_obsClick},
                       {"clock_local", &model::pages::StationForm::clock_localClick},
                       {"clock_ut", &model::pages::StationForm::clock_utClick},
                   });
    // Clear VESK sits on the Observer page, but its handler belongs to MonthData, hence a separate
    // connect_clicks call.
    connect_clicks(model_->month, {{"Button6", &model::pages::MonthData::Button6Click}});
    // Leaving the degree edits, and clicks on the coordinates link or its picture.
    for (const char* name : {"long_dedit", "lat_dedit", "gmaplabellink", "Image3"})
        findChild<QWidget*>(QString::fromLatin1(name))->installEventFilter(this);
}

// Wires the VESK DATA and Skyquilt pages: the four month and year selectors, the save and clear
// buttons, and the chart's scale bar.
void TPagesDlg::connect_data_pages() {
    using Change = void (model::pages::MonthData::*)(const std::string&);
    // ComboBox1 and ComboBox2 are on the Skyquilt page, ComboBox3 and ComboBox4 on the VESK DATA
    // page; all four report to MonthData.
    const std::pair<const char*, Change> selectors[] = {
        {"ComboBox1", &model::pages::MonthData::ComboBox1Change},
        {"ComboBox2", &model::pages::MonthData::ComboBox2Change},
        {"ComboBox3", &model::pages::MonthData::ComboBox3Change},
        {"ComboBox4", &model::pages::MonthData::ComboBox4Change},
    };
    for (const auto& entry : selectors) {
        const Change change = entry.second;
        auto* combo = findChild<QComboBox*>(QString::fromLatin1(entry.first));
        auto changed = [this, change](const QString& text) {
            forward([this, change, text] { (model_->month.*change)(bytes_text(text)); });
        };
        connect(combo, &QComboBox::textActivated, this, changed);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, changed);
    }
    // Button5, the Skyquilt page's Clear, is bound to Button4Click, the same handler as the VESK
    // DATA page's Clear.
    connect_clicks(model_->month, {
                                      {"Button3", &model::pages::MonthData::Button3Click},
                                      {"Button4", &model::pages::MonthData::Button4Click},
                                      {"Button5", &model::pages::MonthData::Button4Click},
                                      {"saveveskbt", &model::pages::MonthData::saveveskbtClick},
                                      {"vesk_factory", &model::pages::MonthData::vesk_factoryClick},
                                  });
    // valueChanged is blocked while the state sets the bar, so only the user's moves arrive.
    connect(findChild<QScrollBar*>(QStringLiteral("ScrollBar1")), &QScrollBar::valueChanged, this,
            [this](int position) {
                // The position goes to the chart part, unlike the rest of this page, which goes to
                // MonthData.
                forward([this, position] { model_->chart.ScrollBar1Change(position); });
            });
}

void TPagesDlg::connect_internet_page() {
    connect_clicks(model_->internet,
                   {
                       {"no_internet", &model::pages::InternetPage::no_internetClick},
                       {"ftp_modem", &model::pages::InternetPage::ftp_modemClick},
                       {"ftp_dsl", &model::pages::InternetPage::ftp_dslClick},
                       {"ftp_daily", &model::pages::InternetPage::ftp_dailyClick},
                       {"ftp_12h", &model::pages::InternetPage::ftp_12hClick},
                       {"ftp_6h", &model::pages::InternetPage::ftp_6hClick},
                       {"ftp_hourly", &model::pages::InternetPage::ftp_hourlyClick},
                       {"ftp_10mn", &model::pages::InternetPage::ftp_10mnClick},
                       {"save_jpg_ftp", &model::pages::InternetPage::save_jpg_ftpClick},
                       {"ftp_start", &model::pages::InternetPage::ftp_startClick},
                       {"ftp_stop", &model::pages::InternetPage::ftp_stopClick},
                       {"upload_test", &model::pages::InternetPage::upload_testClick},
                       {"alert_test", &model::pages::InternetPage::alert_testClick},
                   });
    connect_server_fields();
    // alert_tls and ftp_hour listen to textActivated only, so only a choice from the list reaches
    // the model; typed text is not forwarded.
    connect(findChild<QComboBox*>(QStringLiteral("alert_tls")), &QComboBox::textActivated, this,
            [this](const QString& text) {
                forward([this, text] { model_->internet.alert_tlsChange(bytes_text(text)); });
            });
    connect(findChild<QComboBox*>(QStringLiteral("ftp_hour")), &QComboBox::textActivated, this,
            [this](const QString& text) {
                forward([this, text] { model_->internet.ftp_hourChange(bytes_text(text)); });
            });
    // clicked carries the state after the user's click; setChecked from code does not emit
    // clicked.
    connect(findChild<QCheckBox*>(QStringLiteral("jpgeveryday")), &QCheckBox::clicked, this,
            [this](bool checked) {
                forward([this, checked] { model_->internet.jpgeverydayClick(checked); });
            });
}

// Server and alert fields send their text only once editing ends; the three check boxes send their
// new state on each click.
void TPagesDlg::connect_server_fields() {
    using Change = void (model::pages::InternetPage::*)(const std::string&);
    const std::pair<const char*, Change> edits[] = {
        {"upload_server", &model::pages::InternetPage::upload_serverChange},
        {"upload_port", &model::pages::InternetPage::upload_portChange},
        {"upload_user", &model::pages::InternetPage::upload_userChange},
        {"upload_password", &model::pages::InternetPage::upload_passwordChange},
        {"upload_folder", &model::pages::InternetPage::upload_folderChange},
        {"upload_connect_timeout", &model::pages::InternetPage::upload_connect_timeoutChange},
        {"upload_transfer_timeout", &model::pages::InternetPage::upload_transfer_timeoutChange},
        {"alert_email", &model::pages::InternetPage::alert_emailChange},
        {"alert_server", &model::pages::InternetPage::alert_serverChange},
        {"alert_port", &model::pages::InternetPage::alert_portChange},
        {"alert_user", &model::pages::InternetPage::alert_userChange},
        {"alert_password", &model::pages::InternetPage::alert_passwordChange},
    };
    for (const auto& entry : edits) {
        // A plain copy: clang 14 cannot capture a structured binding.
        const Change change = entry.second;
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(entry.first));
        // Kept when the user leaves the field or presses Enter, not at every key.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, change] {
            // isModified is set by user edits and cleared by setText, so leaving a field the user
            // did not change, or one the model just filled, sends nothing. Clearing it here keeps
            // Enter followed by leaving the field from sending the same text twice.
            if (!edit->isModified()) return;
            edit->setModified(false);
            // The text is read now, so the call run by forward uses the value the field held when
            // editing ended.
            const std::string text = bytes_text(edit->text());
            forward([this, change, text] { (model_->internet.*change)(text); });
        });
    }
    using Click = void (model::pages::InternetPage::*)(bool);
    const std::pair<const char*, Click> boxes[] = {
        {"upload_passive", &model::pages::InternetPage::upload_passiveClick},
        {"upload_tls", &model::pages::InternetPage::upload_tlsClick},
        {"alert_summary", &model::pages::InternetPage::alert_summaryClick},
    };
    for (const auto& entry : boxes) {
        const Click click = entry.second;
        connect(findChild<QCheckBox*>(QString::fromLatin1(entry.first)), &QCheckBox::clicked, this,
                [this, click](bool checked) {
                    forward([this, click, checked] { (model_->internet.*click)(checked); });
                });
    }
}

void TPagesDlg::menu_chosen(const QString& name) {
    auto& links = model_->links;
    // Rebuilt on each call, the table maps menu object names to calls on the guard, vesk, live,
    // hrofft and links parts.
    const QHash<QString, std::function<void()>> handlers = {
        {QStringLiteral("Exit1"), [&] { links.Exit1Click(); }},
        {QStringLiteral("StopLive1"), [this] { model_->guard.StopLive1Click(); }},
        {QStringLiteral("OpenVESKFile1"), [this] { model_->vesk.OpenVESKFile1Click(); }},
        {QStringLiteral("AllVESKfiles1"), [this] { model_->vesk.AllVESKfiles1Click(); }},
        {QStringLiteral("MAnalyzerfile1"), [this] { model_->live.MAnalyzerfile1Click(); }},
        {QStringLiteral("MSD1"), [this] { model_->live.MSD1Click(); }},
        {QStringLiteral("HROFFT1"), [this] { model_->hrofft.HROFFT1Click(); }},
        {QStringLiteral("SpectrumLab1"), [this] { model_->live.SpectrumLab1Click(); }},
        {QStringLiteral("Meteorv801"), [this] { model_->live.Meteorv801Click(); }},
        {QStringLiteral("About1"), [&] { links.About1Click(); }},
        {QStringLiteral("LiveData1"), [&] { links.LiveData1Click(); }},
        {QStringLiteral("VeskSite1"), [&] { links.VeskSite1Click(); }},
        {QStringLiteral("MeteorMSDSoft1"), [&] { links.MeteorMSDSoft1Click(); }},
        {QStringLiteral("SpectrumLabLink1"), [&] { links.SpectrumLabLink1Click(); }},
        {QStringLiteral("MAnalyzer1"), [&] { links.MAnalyzer1Click(); }},
        {QStringLiteral("HROFFT2"), [&] { links.HROFFT2Click(); }},
    };
    // QHash::value gives an empty std::function for an unknown name, which tests false, so an
    // unlisted entry does nothing.
    if (auto handler = handlers.value(name)) forward(handler);
}

// Watches the widgets registered in connect_observer_page: focus leaving a degree edit calls its
// Exit handler, and a mouse release on the coordinates link or its picture calls
// gmaplabellinkClick, so one click counts once.
bool TPagesDlg::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    if (event->type() == QEvent::FocusOut) {
        if (name == QLatin1String("long_dedit"))
            forward([this] { model_->station.long_deditExit(); });
        if (name == QLatin1String("lat_dedit"))
            forward([this] { model_->station.lat_deditExit(); });
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (name == QLatin1String("gmaplabellink") || name == QLatin1String("Image3"))) {
        forward([this] { model_->station.gmaplabellinkClick(); });
    }
    // This filter never consumes an event itself; the result is the base class filter's.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace skyquilt::gui
