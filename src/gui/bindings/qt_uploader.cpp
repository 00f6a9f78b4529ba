// Reports of the upload thread posted to the window thread.
#include "gui/bindings/qt_uploader.hpp"

#include <QMetaObject>

namespace skyquilt::gui {

QtUploader::QtUploader(ProgressFn progress, FinishedFn finished, QObject* parent)
    : QObject(parent), progress_(std::move(progress)), finished_(std::move(finished)) {}

// The worker member stops first (cancelling a running upload); reports it posts meanwhile
// are dropped with this object.
QtUploader::~QtUploader() = default;

void QtUploader::start(upload::UploadJob job) {
    const upload::JobKind kind = job.kind;
    const bool started = worker_.start(
        std::move(job),
        [this](int percent) {
            QMetaObject::invokeMethod(
                this, [this, percent] { progress_(percent); }, Qt::QueuedConnection);
        },
        [this](upload::UploadResult result) {
            QMetaObject::invokeMethod(
                this, [this, result = std::move(result)] { finished_(result); },
                Qt::QueuedConnection);
        });
    if (!started) {
        // The model starts one job at a time; a refusal still owes it a result.
        QMetaObject::invokeMethod(
            this,
            [this, kind] { finished_(upload::aborted(kind, "Another upload is still running")); },
            Qt::QueuedConnection);
    }
}

void QtUploader::cancel() { worker_.cancel(); }

}  // namespace skyquilt::gui
