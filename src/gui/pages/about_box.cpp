// The about box.
#include "gui/pages/about_box.hpp"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/version.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {

// Builds the whole box once. Only the label named about_site changes later, because
// set_web_address looks it up by that object name, so the name used here and the name in that
// lookup must match.
Tabout::Tabout(const QString& web_address, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About"));
    // Non-modal: the main window keeps taking input while the box is open.
    setModal(false);
    // Closing hides the box; the next "About" shows the same one again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Clears the context-help hint so the title bar shows no help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    // The title joins the two build constants with " v " between them, giving "<program name> v
    // <version>".
    auto* title = named<QLabel>(this, "about_title",
                                QStringLiteral("%1 v %2").arg(QString::fromUtf8(kProgramName),
                                                              QString::fromUtf8(kVersion)));
    QFont big = title->font();
    // Scaled from the label's own font rather than set to a fixed size, so a 10-point font becomes
    // 15 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto* warning = named<QLabel>(this, "about_warning",
                                  QStringLiteral("Warning 32 bit Software  run only in this mode"));
    warning->setCursor(Qt::PointingHandCursor);
    layout->addWidget(warning, 0, Qt::AlignHCenter);

    // about_site is the key that set_web_address searches for. If this label is renamed, that
    // search finds nothing and the address is no longer updated.
    auto* site = named<QLabel>(this, "about_site", web_address);
    site->setCursor(Qt::PointingHandCursor);
    layout->addWidget(site, 0, Qt::AlignHCenter);

    // These plain labels get no object name, since nothing looks them up later.
    for (const char* credit :
         {"Meteor echo counts for the VESK observation network.",
          "Monthly hourly-count tables, the Skyquilt chart and their upload.",
          "Counts from HROFFT, MAnalyzer, Meteor MSD Soft, Spectrum Lab and Meteor v 8."})
        layout->addWidget(new QLabel(QString::fromUtf8(credit), this), 0, Qt::AlignHCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // reject() hides the box and says so (finished), as closing it by any other means does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // SetFixedSize sizes the box to its layout's hint and stops the user resizing it, so a longer
    // address widens the box.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tabout::set_web_address(const QString& web_address) {
    // findChild returns null when no child has that name; the check below then makes the call do
    // nothing.
    auto* site = findChild<QLabel*>(QStringLiteral("about_site"));
    // The comparison skips setText when the text is unchanged, which matters because the main
    // window calls this on each of its syncs.
    if (site && site->text() != web_address) site->setText(web_address);
}

}  // namespace skyquilt::gui
