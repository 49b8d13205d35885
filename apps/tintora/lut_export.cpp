/*
 * Exports a Tintora look as a .cube 3D LUT and produces the OpenColorIO look that applies it.
 * ExportLut checks the size, refuses a texture whose map SlotWithAMap reports, then hands the
 * texture to studio::WriteCubeLut, turning its error text into a WorkError. OcioLookPath and
 * OcioLookFragment build the companion YAML file's name and text; every value is written
 * double-quoted so quotes and backslashes stay valid YAML.
 */
#include "apps/tintora/lut_export.h"

#include <filesystem>

#include "apps/tintora/errors.h"
#include "apps/tintora/map_factory.h"
#include "apps/tintora/names.h"
#include "studio/colour/cube_lut.h"
#include "texture/param_table.h"

namespace tintora_cli {

// Both bounds are inclusive and come from studio; for example, --size 1 fails when it is below
// kMinLutSize.
void CheckLutSize(int size) {
    if (size < studio::kMinLutSize || size > studio::kMaxLutSize)
        throw UsageError("--size " + std::to_string(size) + ": a LUT has " + std::to_string(studio::kMinLutSize) +
                         " to " + std::to_string(studio::kMaxLutSize) +
                         " nodes along each axis (256 puts them on the 8-bit values)");
}

namespace {

// The source slot is what the LUT's input replaces, as apply's image does.
void RefuseMaps(Texmap& tintora, TimeValue t) {
    // A negative result means SlotWithAMap found no slot, and that is the only case that returns
    // without throwing.
    const int slot = studio::SlotWithAMap(tintora, MAP_SOURCE);
    if (slot < 0) return;
    throw WorkError("slot " + SlotKey(slot) + " holds a map (" + DescribeMap(tintora.GetSubTexmap(slot), t) +
                    "): a LUT gives one colour for each colour and cannot carry a map that varies over the surface");
}

}  // namespace

void ExportLut(Texmap& tintora, TimeValue t, int size, const std::string& path, const std::string& title, int threads) {
    CheckLutSize(size);
    RefuseMaps(tintora, t);
    // WriteCubeLut returns an empty string on success and an error message otherwise.
    if (const std::string error = studio::WriteCubeLut(tintora, MAP_SOURCE, t, size, path, title, threads);
        !error.empty())
        throw WorkError(error);
}

std::string OcioLookPath(const std::string& lutPath) {
    std::filesystem::path path(lutPath);
    // Only an exact ".cube" extension is replaced: "look.cube" gives "look.look.yaml", while
    // "look.lut" gives "look.lut.look.yaml".
    if (path.extension() == ".cube") path.replace_extension();
    return path.string() + ".look.yaml";
}

namespace {

// A YAML double-quoted scalar.
std::string Quoted(const std::string& text, const std::string& what) {
    // Bytes below 0x20 and DEL are refused; bytes 0x80 and above pass through unchanged. Quotes
    // and backslashes are escaped: a"b becomes "a\"b".
    std::string quoted = "\"";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw UsageError(what + " \"" + text + "\" holds a control character");
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string OcioLookFragment(const std::string& name, const std::string& processSpace, const std::string& lutFile,
                             const std::string& description) {
    // Only the name is required; an empty description or space is written as "".
    if (name.empty()) throw UsageError("--ocio-look needs a name");
    return "# An OpenColorIO look: add it to the looks of a config whose search_path finds " + lutFile +
           ".\nlooks:\n  - !<Look>\n    name: " + Quoted(name, "the look name") +
           "\n    process_space: " + Quoted(processSpace, "the colour space") +
           "\n    description: " + Quoted(description, "the description") +
           "\n    transform: !<FileTransform> {src: " + Quoted(lutFile, "the LUT file name") +
           ", interpolation: tetrahedral}\n";
}

}  // namespace tintora_cli
