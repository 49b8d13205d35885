/*
 * Runs a single rendering thread that takes work from a one-slot mailbox: Request replaces
 * `pending`, and Loop moves it into `current`. RenderStage then advances that job one stage per
 * pass: pictures, then an optional coarse image and a full image, then done. Results reach the
 * user-interface thread through queued calls, which also record the generation each delivery
 * belongs to. Graph copies are not deleted on the worker. They are retired under the lock and
 * deleted by DeleteRetired, which Request and each queued delivery call.
 */
#include "studio/qt/preview_worker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QMetaObject>

namespace studio::qt {
namespace {

// A coarse picture is at most this many times smaller on each side.
constexpr int MaxCoarseFactor = 8;

}  // namespace

// The thread starts in the initializer list. It is the last member declared, so every other member
// exists before Loop can touch it.
PreviewWorker::PreviewWorker(int swatch, int sphere, QObject* parent)
    : QObject(parent), swatchSize(swatch), sphereSize(sphere), thread([this] { Loop(); }) {}

PreviewWorker::~PreviewWorker() {
    {
        const std::lock_guard lock(requestLock);
        // Setting stopping under the lock means Loop cannot test its wait condition between the
        // set and the notify and then sleep for good.
        stopping = true;
    }
    wake.notify_all();
    // The join waits for any render in progress to notice stopping through its stop check.
    thread.join();
    // The worker is gone: what it held is deleted here, on this thread.
    current.reset();
    pending.reset();
    retired.clear();
}

void PreviewWorker::Request(Texmap* texture, TimeValue t, ImageRequest image) {
    // Deleting retired copies here as well keeps them from piling up between deliveries.
    DeleteRetired();
    // The copy is taken here, on the user-interface thread. When toLook is set, its source is
    // converted into the look's space.
    auto graph = texture ? std::make_unique<PreviewGraph>(*texture, image.source, image.colour.look.toLook) : nullptr;
    // An image is asked for only when the copy found the source and the size is non-empty.
    // Otherwise imageSize stays empty and the job ends after the pictures.
    const bool withImage = graph && graph->Source() && !image.size.isEmpty();
    std::optional<Job> replaced;
    {
        const std::lock_guard lock(requestLock);
        replaced = std::move(pending);
        // Incrementing latest numbers requests from 1. It also makes a running refinement's stop
        // check return true.
        pending = Job{std::move(graph), t, ++latest, withImage ? image.size : QSize(), std::move(image.colour)};
    }
    wake.notify_all();
    // A request not yet started is deleted here, outside the lock.
    replaced.reset();
}

void PreviewWorker::Loop() {
    for (;;) {
        std::unique_ptr<PreviewGraph> finished;
        {
            std::unique_lock lock(requestLock);
            // The thread wakes for a stop, for a new request, or to run the current job's next
            // stage. A finished job with nothing pending sleeps.
            wake.wait(lock, [this] { return stopping || pending || (current && current->next != Stage::Done); });
            if (stopping) return;
            if (pending) {
                // A newer request replaces the current job between any two stages. The old graph,
                // if it was not already retired, goes back for deletion.
                if (current) finished = std::move(current->graph);
                current = std::move(pending);
                pending.reset();
            }
        }
        if (finished) Retire(std::move(finished));
        // Rendering happens outside the lock, so Request never waits on a render. Running one
        // stage per pass lets a new request take over between stages.
        RenderStage(*current);
    }
}

void PreviewWorker::RenderStage(Job& job) {
    // A null texture, or one that could not be copied, still counts as delivered, so UpToDate can
    // become true.
    if (!job.graph || !job.graph->Texture()) {  // nothing to show: the request is met
        Finish(job);
        QMetaObject::invokeMethod(
            this,
            [this, g = job.generation] {
                DeleteRetired();
                deliveredGeneration = g;
            },
            Qt::QueuedConnection);
        return;
    }
    switch (job.next) {
    case Stage::Pictures:
        RenderPictures(job);
        break;
    case Stage::CoarseImage:
        if (const QSize coarse = CoarseSize(job.imageSize); !coarse.isEmpty())
            RenderImage(job, coarse, false);
        else
            job.next = Stage::FullImage;
        break;
    case Stage::FullImage:
        RenderImage(job, job.imageSize, true);
        break;
    case Stage::Done:
        break;
    }
}

void PreviewWorker::RenderPictures(Job& job) {
    // The swatch and sphere stop only when the worker is closing, never for a newer request.
    const StopCheck closing = [this] { return stopping.load(); };
    Texmap& texture = *job.graph->Texture();
    Interval valid = WHOLE_INTERVAL;
    texture.Update(job.time, valid);
    const QImage swatch = RenderSwatch(texture, job.time, swatchSize, closing);
    const QImage sphere = swatch.isNull() ? QImage() : RenderSphere(texture, job.time, sphereSize, closing);
    // A null sphere, which also follows from a null swatch, means the worker is closing. The job
    // is left as it is.
    if (sphere.isNull()) return;
    const bool withImage = !job.imageSize.isEmpty();
    // Without an image, the job finishes and its graph is retired before the delivery is queued.
    if (!withImage) Finish(job);
    QMetaObject::invokeMethod(
        this,
        [this, swatch, sphere, g = job.generation, last = !withImage] {
            DeleteRetired();
            ++rendered;
            picturesGeneration = g;
            if (last) deliveredGeneration = g;
            Q_EMIT Rendered(swatch, sphere);
        },
        Qt::QueuedConnection);
    // secondsPerPixel stays 0 until a full image has rendered, so a worker's first image request
    // always skips the coarse stage.
    if (withImage) job.next = CoarseSize(job.imageSize).isEmpty() ? Stage::FullImage : Stage::CoarseImage;
}

void PreviewWorker::RenderImage(Job& job, QSize size, bool final) {
    // The first picture of a request always finishes; a full one after a
    // coarse one gives way to a newer request, which starts with a picture
    // of its own.
    const unsigned generation = job.generation;
    // Once a picture of this job's image has gone out, the render also gives way when latest moves
    // on. Before that, it stops only when the worker is closing.
    const StopCheck stop = job.imageShown
                               ? StopCheck([this, generation] { return stopping || latest != generation; })
                               : StopCheck([this] { return stopping.load(); });
    const auto start = std::chrono::steady_clock::now();
    ImagePreview image =
        RenderImagePreview(*job.graph->Texture(), *job.graph->Source(), job.time, size, stop, job.colour);
    // The stage is left unchanged, and Loop either exits or picks up the newer request.
    if (image.corrected.isNull()) return;  // stopped: a newer request takes over
    // The full size is reported even for a coarse picture, so the receiver knows what size it
    // stands for.
    image.size = job.imageSize;
    if (final) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Only full renders are timed. For example, 0.1 s for a 500 × 400 picture gives 5e-7 s per
        // pixel.
        secondsPerPixel = took.count() / (double(size.width()) * double(size.height()));
    }
    job.imageShown = true;
    if (final)
        Finish(job);
    else
        job.next = Stage::FullImage;
    QMetaObject::invokeMethod(
        this,
        [this, image = std::move(image), generation, final] {
            DeleteRetired();
            ++imagesShown;
            imageGeneration = generation;
            if (final) deliveredGeneration = generation;
            Q_EMIT ImageRendered(image);
        },
        Qt::QueuedConnection);
}

QSize PreviewWorker::CoarseSize(QSize full) const {
    // For example, at 5e-7 s per pixel a 1000 × 1000 image is expected to take 0.5 s. 0.5 / 0.02 =
    // 25, whose square root is 5, so the coarse picture is 200 × 200.
    const double expected = secondsPerPixel * double(full.width()) * double(full.height());
    if (expected <= CoarseSeconds) return {};
    // With the factor capped at 8, a very slow image's coarse picture can take longer than
    // CoarseSeconds.
    const int factor = std::min(MaxCoarseFactor, int(std::ceil(std::sqrt(expected / CoarseSeconds))));
    return {std::max(1, (full.width() + factor - 1) / factor), std::max(1, (full.height() + factor - 1) / factor)};
}

void PreviewWorker::Finish(Job& job) {
    // The copy goes back before the last picture does, so that it is
    // deleted by the time the picture is on show.
    job.next = Stage::Done;
    if (job.graph) Retire(std::move(job.graph));
}

void PreviewWorker::Retire(std::unique_ptr<PreviewGraph> graph) {
    const std::lock_guard lock(requestLock);
    retired.push_back(std::move(graph));
}

void PreviewWorker::DeleteRetired() {
    // The graphs are swapped out under the lock and destroyed when `done` goes out of scope, after
    // the lock is released.
    std::vector<std::unique_ptr<PreviewGraph>> done;
    {
        const std::lock_guard lock(requestLock);
        done.swap(retired);
    }
}

}  // namespace studio::qt
