#include "studio/qt/preview_graph.h"

#include "studio/core/clone_remap.h"
#include "studio/core/undo_stack.h"

namespace studio::qt {

PreviewGraph::PreviewGraph(Texmap& original, Texmap* originalSource) : holder(std::make_unique<Scene>()) {
    const UndoStack::Unrecorded unrecorded;
    CloneRemap remap;
    texture = dynamic_cast<Texmap*>(remap.CloneTarget(&original));
    if (!texture) return;
    holder->AddRoot(texture);
    if (originalSource) source = dynamic_cast<Texmap*>(remap.Find(originalSource));
}

PreviewGraph::~PreviewGraph() {
    const UndoStack::Unrecorded unrecorded;
    holder.reset();
}

}  // namespace studio::qt
