/*
 * Runs each read on its own thread pool and queues the result back onto this object's thread,
 * counting reads in flight so that BusyChanged fires only when the first starts and the last ends.
 */
#include "studio/qt/image_loader.h"

namespace studio::qt {

ImageLoader::ImageLoader(QObject* parent) : QObject(parent) {}

ImageLoader::~ImageLoader() { pool.waitForDone(); }

void ImageLoader::Load(const std::string& path, Done done) {
    if (pending++ == 0) Q_EMIT BusyChanged(true);
    pool.start([this, path, done = std::move(done)] {
        CachedImageResult read = LoadSharedImage(path);
        // Queued to this object: dropped if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, read = std::move(read), done] {
                if (--pending == 0) Q_EMIT BusyChanged(false);
                done(read);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace studio::qt
