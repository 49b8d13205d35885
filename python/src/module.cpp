// tintora._tintora: the Tintora texture for Python, made by the plug-in
// module through the studio session, over numpy images.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <memory>

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"
#include "python/src/numpy_images.h"
#include "python/src/path_arg.h"
#include "python/src/python_values.h"
#include "python/src/studio_modules.h"
#include "python/src/texture_object.h"
#include "studio/render/renderer.h"
#include "texture/param_table.h"

namespace py = pybind11;
using tintora_py::TextureObject;

namespace {

// Errors keep the command line's messages: a usage error is a ValueError,
// failed work (files, modules) an OSError; both are tintora.Error.
py::object ErrorClass(const char* name, const py::tuple& bases, const char* doc) {
    // builtins.type(name, bases, body) makes a new Python class at run time. The dict gives it its
    // docstring and sets __module__ to "tintora", so reprs and tracebacks name it as tintora.Error
    // rather than as a class of builtins.
    py::dict body;
    body["__doc__"] = doc;
    body["__module__"] = "tintora";
    return py::module_::import("builtins").attr("type")(name, bases, body);
}

// The classes are made on the first call only, because they are held in function statics.
// release() gives up the owning references without decrementing them, so the raw pointers stay
// valid for the life of the process and the translator can read them without capturing anything.
void RegisterErrors(py::module_& m) {
    // Kept for the life of the process, as the translator below uses them.
    static PyObject* base =
        ErrorClass("Error", py::make_tuple(py::handle(PyExc_Exception)), "Anything Tintora refuses.").release().ptr();
    // Two bases, so `except ValueError` and `except tintora.Error` both catch a usage error. The
    // tintora base comes first in the method resolution order.
    static PyObject* usage = ErrorClass("UsageError", py::make_tuple(py::handle(base), py::handle(PyExc_ValueError)),
                                        "An unknown name or a malformed value (the command line's exit code 2).")
                                 .release()
                                 .ptr();
    // OSError as the second base lets callers that catch OSError for file failures also catch
    // failed work.
    static PyObject* work = ErrorClass("WorkError", py::make_tuple(py::handle(base), py::handle(PyExc_OSError)),
                                       "Work that failed: a missing or damaged file, I/O, no module (exit code 1).")
                                .release()
                                .ptr();
    // The module attributes name the same class objects that the translator raises. So `except
    // tintora.UsageError` matches what a C++ UsageError turns into.
    m.attr("Error") = py::handle(base);
    m.attr("UsageError") = py::handle(usage);
    m.attr("WorkError") = py::handle(work);
    // pybind11 calls each registered translator with the pending exception. A C++ exception of
    // neither type passes out of this try block and goes on to pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            // A null exception_ptr has nothing to rethrow, so no Python error is set.
            if (thrown) std::rethrow_exception(thrown);
        } catch (const tintora_cli::UsageError& error) {
            // what() becomes the Python message unchanged, so Python users see the command line's
            // wording.
            PyErr_SetString(usage, error.what());
        } catch (const tintora_cli::WorkError& error) {
            PyErr_SetString(work, error.what());
        }
    });
}

// Each warning is issued as a UserWarning at stack level 1. Under a warnings filter of "error",
// PyErr_WarnEx returns a negative value with the Python exception already set. Throwing
// error_already_set carries that exception out and skips the remaining warnings.
void Warn(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) < 0) throw py::error_already_set();
}

// Keyword arguments are applied in the order given, each as a static value (no key time). If one
// setting fails, the exception propagates and the unique_ptr frees the partly set texture.
std::unique_ptr<TextureObject> NewTexture(const py::kwargs& settings) {
    auto texture = std::make_unique<TextureObject>();
    for (const auto& [name, value] : settings) texture->Set(tintora_py::SettingOf(py::str(name), value), std::nullopt);
    return texture;
}

// The constructor collects warnings while reading the file. They are issued only after
// construction succeeds, so a file that fails to load raises its error without any warnings first.
std::unique_ptr<TextureObject> LoadScene(const tintora_py::FilePath& path) {
    std::vector<std::string> warnings;
    auto texture = std::make_unique<TextureObject>(path, warnings);
    Warn(warnings);
    return texture;
}

// A frame, when given, becomes a key time; without one the value is set statically. shiftKeys is
// forwarded unchanged to TextureObject::Set.
void SetValue(TextureObject& texture, const std::string& name, py::handle value, std::optional<double> frame,
              bool shiftKeys) {
    const tintora_cli::Setting setting = tintora_py::SettingOf(name, value);
    std::optional<TimeValue> key;
    if (frame) key = tintora_cli::FrameTime(*frame);
    texture.Set(setting, key, shiftKeys);
}

// The colour and UV are turned into text by ValueText and parsed by the command line's parsers, so
// they accept the same forms as the command line. All of this runs while the GIL is held, because
// it touches Python objects.
py::tuple Eval(const TextureObject& texture, py::object color, double frame, py::object uv) {
    std::optional<Color> colour;
    if (!color.is_none()) colour = tintora_cli::ParseColor(tintora_py::ValueText(color), "colour");
    const Point2 place = tintora_cli::ParseUV(tintora_py::ValueText(uv));
    const TimeValue t = tintora_cli::FrameTime(frame);
    ColorRGBA result;
    {
        // Only the evaluation runs without the GIL. It works on C++ values alone, and the GIL is
        // taken back before the result becomes a Python tuple.
        py::gil_scoped_release released;
        result = texture.Eval(colour, place, t);
    }
    return py::make_tuple(result.r, result.g, result.b, result.a);
}

// The colour space keywords; None leaves one out.
tintora_cli::ColourSpaceNames SpaceNames(const std::optional<std::string>& in, const std::optional<std::string>& look,
                                         const std::optional<std::string>& out,
                                         const std::optional<tintora_py::FilePath>& config) {
    // The config path, when present, is converted to a std::string for the names record; the three
    // space names are passed through as plain strings.
    return {in.value_or(""), look.value_or(""), out.value_or(""), config ? std::string(*config) : std::string()};
}

py::array Apply(const TextureObject& texture, py::array image, double frame, py::object threads,
                const std::optional<std::string>& in, const std::optional<std::string>& look,
                const std::optional<std::string>& out, const std::optional<tintora_py::FilePath>& config) {
    // The Python image and thread objects are handed over whole; ApplyArray reads them itself.
    return tintora_py::ApplyArray(texture, std::move(image), frame, std::move(threads),
                                  SpaceNames(in, look, out, config));
}

void ApplyFile(const TextureObject& texture, const tintora_py::FilePath& input, const tintora_py::FilePath& output,
               double frame, py::object threads, bool allowMissingMaps, bool keepDepth,
               const std::optional<std::string>& in, const std::optional<std::string>& look,
               const std::optional<std::string>& out, const std::optional<tintora_py::FilePath>& config) {
    // The frame, the thread count and the colour-space choice are all worked out from Python
    // values before the GIL is released. Bad keywords therefore raise UsageError before any file
    // is touched.
    const TimeValue t = tintora_cli::FrameTime(frame);
    const int count = tintora_py::ThreadCount(threads);
    const tintora_cli::LookConversions conversions =
        tintora_cli::ChooseConversions(SpaceNames(in, look, out, config), tintora_cli::kColourKeywords);
    // If the file work throws, unwinding first runs the release guard's destructor, which takes
    // back the GIL. The translator then sets the Python error with the GIL held.
    py::gil_scoped_release released;
    texture.ApplyFile(input, output, t, count, allowMissingMaps, keepDepth, conversions);
}

// Follows the same order as ApplyFile: conversions happen with the GIL held, and the LUT is
// written without it. size is passed on without any check here.
void ExportLut(const TextureObject& texture, const tintora_py::FilePath& path, int size, double frame,
               py::object threads) {
    const TimeValue t = tintora_cli::FrameTime(frame);
    const int count = tintora_py::ThreadCount(threads);
    py::gil_scoped_release released;
    texture.ExportLut(path, size, t, count);
}

}  // namespace

// The error classes are registered first, so they are on the module before any function defined
// below can raise them.
PYBIND11_MODULE(_tintora, m) {
    m.doc() = "The Tintora colour-correction texture, loaded from its plug-in module, over numpy images.";
    RegisterErrors(m);

    m.def("_set_default_plugins", &tintora_py::SetDefaultFolder, py::arg("folder"));
    m.def(
        "use_plugins", [](const tintora_py::FilePath& folder) { tintora_py::UsePlugins(folder); }, py::arg("folder"),
        "Load the plug-in modules from FOLDER instead of TINTORA_PLUGIN_PATH or the folder beside the\n"
        "package. Call it before the first texture is made.");
    // Runs the same ChooseConversions call as apply and apply_file and discards the result. Only
    // its exceptions matter. kw_only makes all four arguments keyword-only, each defaulting to
    // None.
    m.def(
        "_check_colour_spaces",
        [](const std::optional<std::string>& in, const std::optional<std::string>& look,
           const std::optional<std::string>& out, const std::optional<tintora_py::FilePath>& config) {
            tintora_cli::ChooseConversions(SpaceNames(in, look, out, config), tintora_cli::kColourKeywords);
        },
        py::kw_only(), py::arg("in_space") = py::none(), py::arg("look_space") = py::none(),
        py::arg("out_space") = py::none(), py::arg("ocio_config") = py::none(),
        "Raises what apply would raise for these colour space keywords.");
    m.def("plugin_folder", &tintora_py::PluginFolder, "The folder the plug-in modules come (or will come) from.");
    m.def("parameters", &tintora_cli::ParamKeys, "The names of the texture's parameters.");
    m.def("slots", &tintora_cli::SlotKeys, "The names of the texture's map slots.");
    // Exposes the renderer's MaxRenderThreads directly.
    m.def("max_threads", &MaxRenderThreads, "The most render threads used: four per core.");
    m.def("load_scene", &LoadScene, py::arg("path"),
          "The first Tintora texture of the scene file PATH (.tnts). Warnings while reading become\n"
          "UserWarnings; a missing or damaged file raises WorkError.");
    // Converts the file to an array through ReadImageArray; the element type depends on the file's
    // depth, as the docstring gives.
    m.def(
        "read_image", [](const tintora_py::FilePath& path) { return tintora_py::ReadImageArray(path); },
        py::arg("path"),
        "The image file PATH as an H x W x C array (C = 1..4): uint8 for 8-bit files, float32 otherwise.");
    m.def(
        "write_image",
        [](const tintora_py::FilePath& path, py::array image) { tintora_py::WriteImageArray(path, std::move(image)); },
        py::arg("path"), py::arg("image"),
        "Writes an H x W x 3 or 4 array (uint8, uint16 or float32) to PATH in the format its extension\n"
        "names, through a temporary file renamed into place.");

    // py::init(&NewTexture) is a factory. pybind11 takes over the returned unique_ptr as the
    // Python object's holder.
    py::class_<TextureObject>(m, "Texture",
                              "A Tintora texture made by the plug-in module.\n\n"
                              "Settings use the command line's names and units: Texture(hue_offset=120, sat_gain=80).")
        .def(py::init(&NewTexture),
             "A new texture; keyword arguments are settings (hue_offset=120, invert=True,\n"
             "r_source='blue', source_color=(1, 0.5, 0)).")
        .def("set", &SetValue, py::arg("name"), py::arg("value"), py::kw_only(), py::arg("frame") = py::none(),
             py::arg("shift_keys") = false,
             "Sets parameter NAME (degrees for hue, percent for the rest; True/False or 'on'/'off' for\n"
             "flags; 'red'/'green'/'blue' or a number for channels; (r, g, b) for colours). With frame=F,\n"
             "writes a key at frame F (animatable parameters only); between keys values are interpolated.\n"
             "Without a frame on a parameter that has keys, raises UsageError unless shift_keys=True,\n"
             "which moves every key by the change.")
        .def(
            "get",
            [](const TextureObject& texture, const std::string& name, double frame) {
                // The name is resolved to a parameter index once. That same index picks the Python
                // conversion in ValueObject, so each value comes back in the command line's units.
                const int param = tintora_cli::FindParam(name);
                return tintora_py::ValueObject(param, texture.Get(param, tintora_cli::FrameTime(frame)));
            },
            py::arg("name"), py::kw_only(), py::arg("frame") = 0.0, "The value of parameter NAME at a frame.")
        .def(
            "keys", [](const TextureObject&) { return tintora_cli::ParamKeys(); }, "The names of the parameters.")
        .def(
            "set_map",
            [](TextureObject& texture, const std::string& slot, py::object spec) {
                // None maps to the spec text "none", which empties the slot. Any other object goes
                // through str(), so a pathlib.Path works as an image path.
                const std::string text = spec.is_none() ? std::string("none") : py::str(spec).cast<std::string>();
                // An image path in the map description would be cut at the NUL byte.
                if (text.find('\0') != std::string::npos)
                    throw tintora_cli::UsageError("embedded null byte in the map spec " +
                                                  py::repr(spec).cast<std::string>());
                // The slot and spec are parsed while the GIL is held. Only SetMap, which may read
                // an image file, runs after the GIL is released.
                tintora_cli::MapAssignment map{tintora_cli::FindSlot(slot), tintora_cli::ParseMapSpec(text)};
                py::gil_scoped_release released;
                texture.SetMap(map);
            },
            py::arg("slot"), py::arg("spec"),
            "Fills map slot SLOT from a spec: an image path, 'constant:V', 'constant:R,G,B',\n"
            "'checker[:R,G,B:R,G,B[:TILES]]', 'noise[:SCALE]', 'gradient', or 'none' (or None) to empty it.")
        .def(
            "get_map",
            [](const TextureObject& texture, const std::string& slot, double frame) {
                // Answers the slot's contents at the given frame as a map spec in the same text
                // form that set_map accepts.
                return texture.Map(tintora_cli::FindSlot(slot), tintora_cli::FrameTime(frame));
            },
            py::arg("slot"), py::kw_only(), py::arg("frame") = 0.0,
            "What fills map slot SLOT, as a map spec ('none' when it is empty).")
        .def("eval", &Eval, py::arg("color") = py::none(), py::kw_only(), py::arg("frame") = 0.0,
             py::arg("uv") = py::make_tuple(0.5, 0.5),
             "One shading sample, (r, g, b, a). COLOR (r, g, b) is the source colour when given.")
        .def("apply", &Apply, py::arg("image"), py::kw_only(), py::arg("frame") = 0.0,
             py::arg("threads") = py::none(), py::arg("in_space") = py::none(), py::arg("look_space") = py::none(),
             py::arg("out_space") = py::none(), py::arg("ocio_config") = py::none(),
             "Every pixel of IMAGE (H x W x 3 or 4; uint8, uint16 or float32) through the texture, IMAGE\n"
             "as its source: a new array of the same shape and type, alpha kept. The result equals\n"
             "`tintora apply` on the same image, bit for bit; integer samples are clamped and rounded,\n"
             "floats kept unclamped. threads=None uses every core; the GIL is released meanwhile.\n"
             "With look_space (an OpenColorIO colour space: from ocio_config, else $OCIO, else the\n"
             "built-in srgb, lin_rec709 and acescg), the pixels are converted from in_space (default: the\n"
             "look's) into it before the texture and to out_space (default: in_space) after.")
        .def("apply_file", &ApplyFile, py::arg("input"), py::arg("output"), py::kw_only(), py::arg("frame") = 0.0,
             py::arg("threads") = py::none(), py::arg("allow_missing_maps") = false, py::arg("keep_depth") = false,
             py::arg("in_space") = py::none(), py::arg("look_space") = py::none(), py::arg("out_space") = py::none(),
             py::arg("ocio_config") = py::none(),
             "The image file INPUT through the texture to OUTPUT, exactly as `tintora apply INPUT OUTPUT`\n"
             "writes it (format by extension, through a temporary file renamed into place). An image map\n"
             "whose file could not be read raises WorkError unless allow_missing_maps is true. With\n"
             "keep_depth=True a PNG or TIFF output keeps the input's depth (8 bits, else 16). The colour\n"
             "space keywords are apply's.")
        .def("export_lut", &ExportLut, py::arg("path"), py::arg("size") = 33, py::kw_only(), py::arg("frame") = 0.0,
             py::arg("threads") = py::none(),
             "Writes the look at FRAME as a SIZE x SIZE x SIZE 3D LUT (.cube) over the 0..1 cube of the\n"
             "look's space, as `tintora export-lut` does; SIZE 256 puts the nodes on the 8-bit values.\n"
             "A texture with a map in any slot but source raises WorkError: a LUT cannot carry it.")
        .def(
            "save", [](TextureObject& texture, const tintora_py::FilePath& path) { texture.Save(path); },
            py::arg("path"), "Saves the texture as a scene file (.tnts), through a temporary file.");
}
