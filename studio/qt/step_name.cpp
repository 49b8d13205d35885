#include "studio/qt/step_name.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "studio/qt/map_slots.h"
#include "studio/ui/window_system.h"
#include "texture/param_table.h"

namespace studio::qt {
namespace {

// Text as a person reads it: no mnemonic marks, no trailing "=" or ":".
std::string Readable(std::string text) {
    std::erase(text, '&');
    while (!text.empty() &&
           (text.back() == '=' || text.back() == ':' || std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    return text;
}

bool IsLabel(const Window& w) {
    std::string name = w.className;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name == "STATIC" && !Readable(w.text).empty();
}

// The label left of `control` on its first line (a drop-down list is as tall
// as its open list): the one whose top is nearest the control's, then the
// nearest to its left.
const Window* LabelBefore(const Window& control) {
    constexpr int HalfLine = 6;  // dialog units
    const Window* parent = Windows().Find(control.parent);
    if (!parent) return nullptr;
    const Window* best = nullptr;
    for (HWND child : parent->children) {
        const Window* w = Windows().Find(child);
        if (!w || !IsLabel(*w) || w->x + w->cx > control.x + 1 || std::abs(w->y - control.y) > HalfLine) continue;
        if (!best || std::abs(w->y - control.y) < std::abs(best->y - control.y) || (w->y == best->y && w->x > best->x))
            best = w;
    }
    return best;
}

// "R=" before a list of Red, Green, Blue: "Red Source".
std::string ChannelSourceName(const Window& list, const std::string& label) {
    if (label.size() != 1 || list.items.empty()) return {};
    for (const std::string& item : list.items)
        if (!item.empty() && std::toupper(static_cast<unsigned char>(item.front())) ==
                                 std::toupper(static_cast<unsigned char>(label.front())))
            return item + " Source";
    return {};
}

}  // namespace

std::string UserStepName(HWND control) {
    const Window* w = Windows().Find(control);
    if (!w) return "Change";
    if (std::string own = Readable(w->text); !own.empty()) return own;
    const Window* label = LabelBefore(*w);
    if (!label) return "Change";
    const std::string text = Readable(label->text);
    std::string channel = ChannelSourceName(*w, text);
    return channel.empty() ? text : channel;
}

std::string ParameterName(int param) {
    const char* name = param >= 0 && param < TINTORA_NUM_PARAMS ? TintoraParams[param].displayName : nullptr;
    return name ? name : "parameter " + std::to_string(param + 1);
}

std::string EditorStepName(const std::string& given, const std::vector<ChangedItem>& changed,
                           const ReferenceTarget* params) {
    if (given != "Parameter Change" && given != "Color Change") return given;
    if (changed.size() != 1 || !params || changed[0].object != params) return given;
    return ParameterName(changed[0].index);
}

std::string MapStepName(int slot, Texmap* choice) {
    CStr kind("None");
    if (choice) choice->FillClassName(kind);
    return TintoraMapLabel(slot) + ": " + kind.str();
}

}  // namespace studio::qt
