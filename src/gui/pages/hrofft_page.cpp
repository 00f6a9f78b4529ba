// The "HROFFT" page: the last analysed spectrogram, its 10 dB strip and the analysis progress,
// placed at the positions the HROFFT station layout uses.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "gui/pages/pages.hpp"
#include "gui/widgets/lamp.hpp"
#include "gui/widgets/widget_factory.hpp"

namespace skyquilt::gui {
namespace {

QLabel* black_picture(QWidget* parent, const char* name, QRect geometry) {
    auto* picture = control<QLabel>(parent, name);
    picture->setGeometry(geometry);
    QImage black(geometry.size(), QImage::Format_RGB888);
    black.fill(Qt::black);
    picture->setPixmap(QPixmap::fromImage(black));
    return picture;
}

}  // namespace

QWidget* build_hrofft_page(QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("HROFFT_tab"));
    page->setMinimumSize(710, 470);
    black_picture(page, "Image1", QRect(72, 2, 630, 400));
    black_picture(page, "Image2", QRect(72, 402, 629, 6));
    control<Lamp>(page, "led1")->move(48, 24);
    auto* name = control<QLineEdit>(page, "Edit_f");
    name->setGeometry(70, 424, 633, 21);
    name->setReadOnly(true);
    auto* progress = control<QProgressBar>(page, "pb1");
    progress->setGeometry(70, 456, 633, 9);
    progress->setTextVisible(false);
    // Internal operations of the HROFFT processing, never shown (the state hides them).
    for (const char* hidden : {"Button1", "changment_mois", "veskbt_hrofft"})
        control<QPushButton>(page, hidden)->hide();
    return page;
}

}  // namespace skyquilt::gui
