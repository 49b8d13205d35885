/*
 * Builds the preview's private copy of a texture graph inside a Scene of its own, so resetting the
 * Scene deletes the copy. Both the copy and its deletion run with undo recording off.
 */
#include "studio/qt/preview_graph.h"

#include "studio/colour/look_conversions.h"
#include "studio/core/clone_remap.h"
#include "studio/core/undo_stack.h"
#include "texture/param_table.h"

namespace studio::qt {

PreviewGraph::PreviewGraph(Texmap& original, Texmap* originalSource, std::shared_ptr<const ColourConversion> toLook)
    : holder(std::make_unique<Scene>()) {
    const UndoStack::Unrecorded unrecorded;
    CloneRemap remap;
    texture = dynamic_cast<Texmap*>(remap.CloneTarget(&original));
    if (!texture) return;
    holder->AddRoot(texture);
    if (originalSource) source = dynamic_cast<Texmap*>(remap.Find(originalSource));
    // The source is converted only when the copy's source slot still holds the remapped source.
    if (source && toLook && texture->GetSubTexmap(MAP_SOURCE) == source) ConvertSource(*texture, toLook);
}

PreviewGraph::~PreviewGraph() {
    const UndoStack::Unrecorded unrecorded;
    holder.reset();
}

}  // namespace studio::qt
