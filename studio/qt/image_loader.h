#pragma once

// Reads image files on threads of its own, so that the window never waits
// for a large file, and hands each result back on the window's thread.

#include <functional>
#include <string>

#include <QObject>
#include <QThreadPool>

#include "studio/textures/image_cache.h"

namespace studio::qt {

class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const CachedImageResult& read)>;

    explicit ImageLoader(QObject* parent);
    /// Waits for the reads under way; their results are dropped.
    ~ImageLoader() override;

    /// Reads `path` through the image cache; `done` runs on this object's
    /// thread with the result, which holds the image while it runs.
    void Load(const std::string& path, Done done);
    /// Whether a read is under way.
    bool Busy() const { return pending > 0; }

Q_SIGNALS:
    /// The first read began, or the last one ended.
    void BusyChanged(bool busy);

private:
    QThreadPool pool;
    int pending = 0;
};

}  // namespace studio::qt
