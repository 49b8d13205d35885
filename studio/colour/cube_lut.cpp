/*
 * Builds a .cube 3D LUT by rendering a texture over the colour lattice one blue slice at a time.
 * For each blue node, a size x size float image of lattice colours goes into the texture's source
 * slot and is rendered at that size. The slot is then emptied again, and one text line per pixel
 * is written to a FileReplacement, which is committed at the end. Any failure returns the error
 * text instead.
 */
#include "studio/colour/cube_lut.h"

#include <charconv>
#include <vector>

#include "studio/core/file_replacement.h"
#include "studio/render/memory_image.h"
#include "studio/render/renderer.h"

namespace studio {

namespace {

// The lattice's slice of blue node k: red along x, green along y.
std::vector<float> LatticeSlice(int size, int k) {
    std::vector<float> samples(std::size_t(size) * std::size_t(size) * 3);
    // Node i sits at i / (size - 1): with size 3 the nodes are 0, 0.5 and 1. Size is at least 2,
    // so the divisor is never zero.
    const auto node = [size](int i) { return float(i) / float(size - 1); };
    float* at = samples.data();
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            *at++ = node(i);
            *at++ = node(j);
            *at++ = node(k);
        }
    return samples;
}

PixelLayout SliceLayout(int size) {
    PixelLayout layout;
    layout.sample = PixelLayout::Sample::Float32;
    layout.width = layout.height = size;
    layout.channels = 3;
    layout.channelStride = sizeof(float);
    layout.pixelStride = 3 * sizeof(float);
    layout.rowStride = std::ptrdiff_t(size) * layout.pixelStride;
    return layout;
}

// Each value in its shortest form that reads back as the same float.
void AppendLine(std::string& text, const ColorRGBA& colour) {
    char line[64];
    char* end = line;
    for (const float value : {colour.r, colour.g, colour.b}) {
        if (end != line) *end++ = ' ';
        end = std::to_chars(end, line + sizeof line, value).ptr;
    }
    *end++ = '\n';
    text.append(line, end);
}

std::string Header(const std::string& title, int size) {
    std::string quoted;
    // Quotes and line breaks become underscores, so a title cannot close the quoted field or end
    // the header line.
    for (const char c : title) quoted += c == '"' || c == '\n' || c == '\r' ? '_' : c;
    return "TITLE \"" + quoted + "\"\nLUT_3D_SIZE " + std::to_string(size) + "\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n";
}

}  // namespace

std::string WriteCubeLut(Texmap& texture, int sourceSlot, TimeValue t, int size, const std::string& path,
                         const std::string& title, int threads) {
    // Checked before any file is opened.
    if (size < kMinLutSize || size > kMaxLutSize)
        return path + ": a LUT size must be " + std::to_string(kMinLutSize) + " to " + std::to_string(kMaxLutSize) +
               " (not " + std::to_string(size) + ")";
    FileReplacement file(path);
    if (!file.Ready()) return file.Error();
    std::string text = Header(title, size);
    RenderSettings render;
    render.width = render.height = size;
    render.threads = threads;
    const PixelLayout layout = SliceLayout(size);
    for (int k = 0; k < size; ++k) {
        const std::vector<float> slice = LatticeSlice(size, k);
        texture.SetSubTexmap(sourceSlot, new MemoryImageTex(slice.data(), layout));
        const ImageBuffer graded = RenderTexture(texture, t, render);
        // Emptied after each render, so the texture ends with no source map.
        texture.SetSubTexmap(sourceSlot, nullptr);
        for (const ColorRGBA& colour : graded.pixels) AppendLine(text, colour);
        // Each slice's text is written and then cleared, so the text never holds more than one
        // slice.
        if (!file.Write(text.data(), text.size())) return file.Error();
        text.clear();
        file.StartWriteback();
    }
    if (!file.Commit()) return file.Error();
    return {};
}

int SlotWithAMap(Texmap& texture, int sourceSlot) {
    // Returns the lowest such slot index.
    for (int slot = 0; slot < texture.SubTexmapCount(); ++slot)
        if (slot != sourceSlot && texture.GetSubTexmap(slot)) return slot;
    return -1;
}

}  // namespace studio
