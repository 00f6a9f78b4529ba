// The model's Uploader in the window: the upload runs on the core's upload thread, and its
// reports come back through the window's event queue, so the model hears them on the window
// thread and the window never waits on the network.
#pragma once

#include <QObject>
#include <functional>

#include "core/upload/upload_worker.hpp"
#include "model/transfers/uploader.hpp"

namespace skyquilt::gui {

class QtUploader : public QObject, public model::transfers::Uploader {
    Q_OBJECT
  public:
    using ProgressFn = std::function<void(int percent)>;
    using FinishedFn = std::function<void(const upload::UploadResult&)>;
    // Both are called on this object's thread (the window's).
    QtUploader(ProgressFn progress, FinishedFn finished, QObject* parent = nullptr);
    ~QtUploader() override;

    void start(upload::UploadJob job) override;
    void cancel() override;

  private:
    ProgressFn progress_;
    FinishedFn finished_;
    upload::UploadWorker worker_;
};

}  // namespace skyquilt::gui
