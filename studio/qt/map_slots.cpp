/*
 * Turns slot numbers and textures into the control ids, button labels, descriptions and image
 * problems that the parameter rollup's map buttons show.
 */
#include "studio/qt/map_slots.h"

#include "editor/controls.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/standard_texmap.h"
#include "texture/param_table.h"

namespace studio::qt {

// Slots outside the table give 0.
int SlotButtonId(int slot) { return slot >= 0 && slot < int(std::size(slotButtonIds)) ? slotButtonIds[slot] : 0; }

std::string TintoraMapLabel(int slot) {
    // Slots are named for the host's lists ("Tora Source"); the window says "Source Map".
    std::string label = TintoraSlotName(slot);
    constexpr std::string_view prefix = "Tora ";
    // A name without the prefix is kept whole: "Gain" becomes "Gain Map".
    if (label.starts_with(prefix)) label.erase(0, prefix.size());
    return label + " Map";
}

// An unnamed texture takes its class name, and the class follows in parentheses only when the name
// differs from it: "Checker #1" gives "Checker #1 (Checker)", an unnamed checker just "Checker".
std::string DescribeMap(Texmap* map) {
    if (!map) return "None";
    CStr className;
    map->FillClassName(className);
    std::string text = map->GetName().str();
    if (text.empty()) text = className.str();
    if (text != className.str()) text += " (" + className.str() + ")";
    if (const auto* bitmap = dynamic_cast<const BitmapTex*>(map))
        text += "\n" + (bitmap->FileName().empty() ? std::string("no file") : bitmap->FileName());
    return text;
}

// Null and non-bitmap textures give an empty string.
std::string MissingImageProblem(Texmap* map) {
    const auto* bitmap = dynamic_cast<const BitmapTex*>(map);
    return bitmap ? bitmap->ImageError() : std::string();
}

}  // namespace studio::qt
