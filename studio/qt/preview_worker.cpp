#include "studio/qt/preview_worker.h"

#include <QMetaObject>

namespace studio::qt {

PreviewWorker::PreviewWorker(int swatch, int sphere, QObject* parent)
    : QObject(parent), swatchSize(swatch), sphereSize(sphere), thread([this] { Loop(); }) {}

PreviewWorker::~PreviewWorker() {
    {
        const std::lock_guard lock(requestLock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void PreviewWorker::Request(Texmap* texture, TimeValue t, ImageRequest image) {
    {
        const std::lock_guard lock(requestLock);
        pending = Job{texture, t, ++latest, image};
    }
    wake.notify_all();
}

PreviewWorker::Pause::Pause(PreviewWorker& w) : worker(w) {
    if (worker.pauseDepth++ > 0) return;
    ++worker.pausesWaiting;
    worker.sceneLock.lock();
    --worker.pausesWaiting;
}

PreviewWorker::Pause::~Pause() {
    if (--worker.pauseDepth > 0) return;
    worker.sceneLock.unlock();
}

void PreviewWorker::Loop() {
    for (;;) {
        Job job{};
        {
            std::unique_lock lock(requestLock);
            wake.wait(lock, [this] { return stopping || pending; });
            if (stopping) return;
            job = *pending;
            pending.reset();
        }
        bool done = true;
        {
            const std::lock_guard scene(sceneLock);
            // A newer request made while this one waited may have retired its texture.
            if (job.generation != latest || !job.texture) continue;
            done = Render(job);
        }
        if (!done) {
            // Stopped by a pause or a newer request: go on later unless replaced.
            const std::lock_guard lock(requestLock);
            if (!pending && job.generation == latest && !stopping) pending = job;
        }
    }
}

bool PreviewWorker::Render(Job& job) {
    // Stop at the next row when paused, replaced or closing.
    const StopCheck stop = [this, &job] { return pausesWaiting > 0 || job.generation != latest || stopping; };
    Interval valid = WHOLE_INTERVAL;
    job.texture->Update(job.time, valid);
    const bool withImage = job.image.source != nullptr;
    if (!job.picturesShown) {
        const QImage swatch = RenderSwatch(*job.texture, job.time, swatchSize, stop);
        const QImage sphere = swatch.isNull() ? QImage() : RenderSphere(*job.texture, job.time, sphereSize, stop);
        if (sphere.isNull()) return false;
        QMetaObject::invokeMethod(
            this, [this, swatch, sphere, g = job.generation, withImage] { Deliver(swatch, sphere, g, !withImage); },
            Qt::QueuedConnection);
        job.picturesShown = true;
    }
    if (!withImage) return true;
    ImagePreview image = RenderImagePreview(*job.texture, *job.image.source, job.time, job.image.size, stop);
    if (image.corrected.isNull()) return false;
    QMetaObject::invokeMethod(
        this, [this, image = std::move(image), g = job.generation] { DeliverImage(image, g); }, Qt::QueuedConnection);
    return true;
}

void PreviewWorker::Deliver(const QImage& swatch, const QImage& sphere, unsigned generation, bool last) {
    // A picture overtaken by a newer request is still shown: it is the newest there is.
    ++rendered;
    if (last) deliveredGeneration = generation;
    Q_EMIT Rendered(swatch, sphere);
}

void PreviewWorker::DeliverImage(const ImagePreview& image, unsigned generation) {
    deliveredGeneration = generation;
    Q_EMIT ImageRendered(image);
}

}  // namespace studio::qt
