#pragma once

// Dialog templates and bitmaps in the binary form the resource compiler
// puts into a Windows module (DLGTEMPLATE or DLGTEMPLATEEX; a .bmp file
// without its file header), decoded into the records a ResourceTable holds,
// so that a module's own resources serve the dialog layer as the exported
// table does elsewhere.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/resources.h"

namespace studio {

/// A decoded dialog template; owns the texts and controls it points to.
class DecodedDialog {
public:
    DecodedDialog() = default;
    DecodedDialog(const DecodedDialog&) = delete;  // the template points into this object
    DecodedDialog& operator=(const DecodedDialog&) = delete;
    const ResourceDialog& Template() const { return dialog; }

private:
    friend std::unique_ptr<DecodedDialog> DecodeDialogTemplate(int, std::span<const unsigned char>);
    ResourceDialog dialog{};
    std::vector<ResourceControl> controls;
    std::deque<std::string> texts;  // a deque keeps every text where it is
};

/// Template `id` from its binary form, or null when the bytes are not one
/// complete template. Standard control classes stored as ordinals get their
/// upper-case names; texts are converted from UTF-16 to UTF-8; a control
/// whose text is an ordinal shows that image and has an empty text; id
/// 0xFFFF of the short form is -1, the unaddressed id.
std::unique_ptr<DecodedDialog> DecodeDialogTemplate(int id, std::span<const unsigned char> bytes);

/// Decoded resources, kept for the life of the cache so that the records
/// handed out stay valid. A resource is decoded once per distinct content:
/// a module unloaded and another loaded at the same address gets records
/// of its own, while the old ones stay readable.
class CompiledResourceCache {
public:
    /// Null when `bytes` is empty or not a template.
    const ResourceDialog* Dialog(int id, std::span<const unsigned char> bytes);
    /// Null when `bytes` is empty or not a bitmap.
    const ResourceImage* Image(int id, std::span<const unsigned char> bytes);

private:
    struct DecodedImage {
        std::vector<unsigned char> file;
        ResourceImage image;
    };
    using Key = std::pair<int, std::string>;  // id, bytes
    static Key KeyOf(int id, std::span<const unsigned char> bytes);

    std::map<Key, std::unique_ptr<DecodedDialog>> dialogs;
    std::map<Key, std::unique_ptr<DecodedImage>> images;
};

}  // namespace studio
