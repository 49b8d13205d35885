#pragma once

// A copy of the texture graph for the preview to render: the window goes
// on editing its own textures while the copy is rendered on another thread,
// so no edit ever waits for a render. Copies are made and deleted on the
// user-interface thread, outside any undo step.

#include <memory>

#include "host/mtl_base.h"
#include "studio/colour/colour_conversion.h"
#include "studio/scene/scene.h"

namespace studio::qt {

class PreviewGraph {
public:
    /// Copies `texture` with everything it references; `source`, when it is
    /// reached from `texture`, is found again in the copy. With `toLook`,
    /// the copy of `texture`, a Tintora whose source slot holds `source`,
    /// is given its source converted through it (Source() stays the map as
    /// it was).
    PreviewGraph(Texmap& texture, Texmap* source, std::shared_ptr<const ColourConversion> toLook = nullptr);
    ~PreviewGraph();
    PreviewGraph(const PreviewGraph&) = delete;
    PreviewGraph& operator=(const PreviewGraph&) = delete;

    /// The copied texture; null when it cannot be copied.
    Texmap* Texture() const { return texture; }
    /// The copy of the source given, or null.
    Texmap* Source() const { return source; }

private:
    std::unique_ptr<Scene> holder;
    Texmap* texture = nullptr;
    Texmap* source = nullptr;
};

}  // namespace studio::qt
