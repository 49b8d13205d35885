#pragma once

// Renders the preview on a thread of its own: the swatch and the sphere
// first, then, when asked, the texture over its source image. Each request
// renders a copy of the texture graph taken as it is made, so the window
// edits its textures meanwhile and never waits for a render.
//
// The newest request wins, but never by starving the pictures: the swatch,
// the sphere and a first picture of the image always finish once started,
// so a drag shows a picture for a recent value at the pace the texture can
// be rendered. An image slow to render is drawn coarse first and refined
// while no newer request waits; only the refinement is stopped by one.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QImage>
#include <QObject>

#include "host/mtl_base.h"
#include "studio/qt/preview_graph.h"
#include "studio/qt/preview_render.h"

namespace studio::qt {

/// The source map to show a texture over, the picture's size, and the
/// colour conversions it is rendered through.
struct ImageRequest {
    Texmap* source = nullptr;  // null: no image preview
    QSize size;
    ImageConversions colour;
};

class PreviewWorker : public QObject {
    Q_OBJECT
public:
    PreviewWorker(int swatchSize, int sphereSize, QObject* parent = nullptr);
    ~PreviewWorker() override;

    /// Renders `texture` (null: nothing) as it is now, at time `t`, and over
    /// `image` when it names a source (reached from `texture`).
    void Request(Texmap* texture, TimeValue t, ImageRequest image = {});

    /// How many swatch and sphere pictures were delivered.
    int RenderedCount() const { return rendered; }
    /// How many image pictures were delivered, coarse ones included.
    int ImageCount() const { return imagesShown; }
    /// Whether every picture the latest request asked for was delivered in full.
    bool UpToDate() const { return deliveredGeneration == latest; }
    /// Requests are numbered from 1: the latest made, and the ones the
    /// swatch and sphere, and the image, last delivered were made for.
    unsigned LatestRequest() const { return latest; }
    unsigned PicturesShownFor() const { return picturesGeneration; }
    unsigned ImageShownFor() const { return imageGeneration; }

    /// An image whose full render is expected to take longer than this is
    /// drawn coarse first, in about this time.
    static constexpr double CoarseSeconds = 0.02;

Q_SIGNALS:
    void Rendered(const QImage& swatch, const QImage& sphere);
    /// `image` is coarse (smaller than asked) until the final one comes.
    void ImageRendered(const studio::qt::ImagePreview& image);

private:
    enum class Stage { Pictures, CoarseImage, FullImage, Done };
    struct Job {
        std::unique_ptr<PreviewGraph> graph;
        TimeValue time;
        unsigned generation;
        QSize imageSize;  // empty: no image
        ImageConversions colour;
        Stage next = Stage::Pictures;
        bool imageShown = false;  // a picture of the image went out
    };
    void Loop();
    void RenderStage(Job& job);
    void RenderPictures(Job& job);
    void RenderImage(Job& job, QSize size, bool final);
    /// Size of the first, coarse picture of the image; empty when the full
    /// one is expected to be quick.
    QSize CoarseSize(QSize full) const;
    /// Marks `job` done and retires its graph.
    void Finish(Job& job);
    /// Hands a graph back to the user-interface thread, which deletes it.
    void Retire(std::unique_ptr<PreviewGraph> graph);
    /// Deletes retired graphs; user-interface thread only.
    void DeleteRetired();

    const int swatchSize;
    const int sphereSize;
    std::mutex requestLock;
    std::condition_variable wake;
    std::optional<Job> pending;                          // guarded by requestLock
    std::vector<std::unique_ptr<PreviewGraph>> retired;  // guarded by requestLock
    std::optional<Job> current;                          // the worker's own until it ends
    std::atomic<unsigned> latest{0};
    std::atomic<bool> stopping{false};
    double secondsPerPixel = 0;  // of the last full image render; the worker's own
    // User-interface thread only:
    int rendered = 0;
    int imagesShown = 0;
    unsigned deliveredGeneration = 0;
    unsigned picturesGeneration = 0;
    unsigned imageGeneration = 0;
    std::thread thread;
};

}  // namespace studio::qt
