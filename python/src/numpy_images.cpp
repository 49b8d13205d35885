/*
 * Converts between numpy arrays and the studio's images. ApplyArray widens a grey array to a
 * three-channel view, checks it with LayoutOf, releases the GIL and has the texture render in
 * bands; StorePixels writes each band into a new C-ordered array at its own row. ReadImageArray
 * opens a reader without the GIL, sizes a uint8 or float32 array from the reader's layout and
 * reads every row into it. WriteImageArray checks the array the same way, gathers its pixels
 * through their strides and writes them with an ImageBandWriter at the depth its dtype implies.
 */
#include "python/src/numpy_images.h"

#include <cstdint>
#include <vector>

#include "apps/tintora/errors.h"
#include "python/src/python_values.h"
#include "studio/render/image_file.h"
#include "studio/render/image_reader.h"
#include "studio/render/image_writer.h"
#include "studio/render/read_refusal.h"
#include "studio/render/sample_conversion.h"

namespace py = pybind11;

namespace tintora_py {

namespace {

// Shape text as Python prints a tuple, e.g. "(480, 640, 2)".
std::string ShapeText(const py::array& image) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < image.ndim(); ++i) text += (i ? ", " : "") + std::to_string(image.shape(i));
    // A one-dimensional shape keeps Python's trailing comma: shape 5 prints as "(5,)".
    return text + (image.ndim() == 1 ? ",)" : ")");
}

// How the samples of `image` lie: its dtype, shape and strides, checked.
PixelLayout LayoutOf(const py::array& image) {
    PixelLayout layout;
    // The dtype is tested before the shape, so a float64 or int array is refused by its type
    // first. The array's strides are not tested here, so any layout passes.
    if (py::isinstance<py::array_t<std::uint8_t>>(image))
        layout.sample = PixelLayout::Sample::UInt8;
    else if (py::isinstance<py::array_t<std::uint16_t>>(image))
        layout.sample = PixelLayout::Sample::UInt16;
    else if (py::isinstance<py::array_t<float>>(image))
        layout.sample = PixelLayout::Sample::Float32;
    else
        throw tintora_cli::UsageError("an image's samples must be uint8, uint16 or float32, not " +
                                      py::str(image.dtype()).cast<std::string>());
    // Two-dimensional arrays and those with one or two channels fail here; ApplyArray widens grey
    // arrays before this check, WriteImageArray does not.
    if (image.ndim() != 3 || (image.shape(2) != 3 && image.shape(2) != 4) || image.shape(0) < 1 || image.shape(1) < 1)
        throw tintora_cli::UsageError("an image must be an H x W x 3 or H x W x 4 array with H, W >= 1, not shape " +
                                      ShapeText(image));
    // ImageSizeProblem takes the width (shape 1) before the height (shape 0).
    if (const std::string problem = ImageSizeProblem(image.shape(1), image.shape(0)); !problem.empty())
        throw tintora_cli::UsageError(problem);
    layout.height = int(image.shape(0));
    layout.width = int(image.shape(1));
    layout.channels = int(image.shape(2));
    // numpy strides count bytes, so sliced or transposed views are read where they lie, without a
    // copy.
    layout.rowStride = image.strides(0);
    layout.pixelStride = image.strides(1);
    layout.channelStride = image.strides(2);
    return layout;
}

// The rendered pixels as samples of `layout`'s type, the way an image
// writer stores them: integers clamped and rounded, floats as they are.
void StorePixels(const ImageBuffer& pixels, const PixelLayout& layout, void* out) {
    // `count` is the band's pixel count; the samples go out densely, `channels` per pixel, so
    // `out` must point at the band's first row in a packed array.
    const std::size_t count = pixels.pixels.size();
    switch (layout.sample) {
    case PixelLayout::Sample::UInt8:
        Quantise(pixels.pixels.data(), count, layout.channels, static_cast<std::uint8_t*>(out));
        break;
    case PixelLayout::Sample::UInt16:
        Quantise(pixels.pixels.data(), count, layout.channels, static_cast<std::uint16_t*>(out));
        break;
    case PixelLayout::Sample::Float32:
        Interleave(pixels.pixels.data(), count, layout.channels, static_cast<float*>(out));
        break;
    }
}

}  // namespace

namespace {

// A grey image (H x W, or H x W x 1) as the H x W x 3 view the command line
// makes of a grey file: each sample in all three channels, without a copy.
py::array ColourView(py::array image) {
    // A plain H x W array gets a third axis of length 1, so the next test covers both grey forms.
    if (image.ndim() == 2) image = image.attr("reshape")(image.shape(0), image.shape(1), 1);
    // broadcast_to gives a read-only view whose channel stride is 0, so LayoutOf records stride 0
    // and each channel reads the same sample. A grey input therefore gives an H x W x 3 result.
    if (image.ndim() == 3 && image.shape(2) == 1)
        image = py::module_::import("numpy").attr("broadcast_to")(image,
                                                                  py::make_tuple(image.shape(0), image.shape(1), 3));
    return image;
}

}  // namespace

py::array ApplyArray(const TextureObject& texture, py::array image, double frame, py::object threads,
                     const tintora_cli::ColourSpaceNames& spaces) {
    const tintora_cli::LookConversions conversions =
        tintora_cli::ChooseConversions(spaces, tintora_cli::kColourKeywords);
    image = ColourView(image);
    const PixelLayout layout = LayoutOf(image);
    const TimeValue t = tintora_cli::FrameTime(frame);
    const int count = ThreadCount(threads);
    // The result has the colour view's shape and the input's dtype, in numpy's default C order, so
    // its rows follow one another without gaps.
    py::array result(image.dtype(), {image.shape(0), image.shape(1), image.shape(2)});
    void* out = result.mutable_data();
    // Both pointers are taken while the GIL is held; `image` and `result` stay referenced by this
    // frame, so the memory stays valid after the GIL is released.
    const void* in = image.data();
    {
        py::gil_scoped_release released;
        // The result is a new array, rows one after another.
        const std::size_t rowBytes = std::size_t(layout.width) * std::size_t(layout.channels) * result.itemsize();
        // The callback runs once for each rendered band, with the index of the band's first row.
        texture.Apply(in, layout, t, count, conversions, [&](const ImageBuffer& band, int firstRow) {
            StorePixels(band, layout, static_cast<char*>(out) + std::size_t(firstRow) * rowBytes);
        });
    }
    return result;
}

py::array ReadImageArray(const std::string& path) {
    std::string error;
    std::unique_ptr<ImageRowReader> reader;
    py::array image;
    ImageLayout layout;
    {
        // Opening the file needs no Python objects, so it runs without the GIL; its error is
        // raised only once the GIL is held again.
        py::gil_scoped_release released;
        reader = OpenImageReader(path, error);
    }
    if (!reader) throw tintora_cli::WorkError(error);
    layout = reader->Layout();
    const std::vector<py::ssize_t> shape{layout.height, layout.width, layout.channels};
    // Only 8-bit files give uint8; every other file, 16-bit ones included, is read as float32.
    image = layout.eightBit ? py::array(py::array_t<std::uint8_t>(shape)) : py::array(py::array_t<float>(shape));
    void* data = image.mutable_data();
    bool read = false;
    {
        py::gil_scoped_release released;
        // The rows are read into the packed new array, in the sample type that matches its dtype.
        read = reader->ReadRows(0, layout.height, layout.eightBit ? SampleType::UInt8 : SampleType::Float32, data);
    }
    if (!read) throw tintora_cli::WorkError(ImageReadRefusal(path, reader->Error()));
    // A damaged but readable file still returns its image, with a UserWarning. If warnings are set
    // to raise, PyErr_WarnEx returns a negative value and that exception propagates.
    if (const std::string warning = ImageDamageWarning(path, reader->Warning()); !warning.empty())
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) < 0) throw py::error_already_set();
    return image;
}

void WriteImageArray(const std::string& path, py::array image) {
    const PixelLayout layout = LayoutOf(image);
    // The output depth follows the dtype: uint8 to 8 bits, uint16 to 16, float32 to float.
    const PixelDepth depth = layout.sample == PixelLayout::Sample::UInt8    ? PixelDepth::UInt8
                             : layout.sample == PixelLayout::Sample::UInt16 ? PixelDepth::UInt16
                                                                            : PixelDepth::Float32;
    const void* samples = image.data();
    std::string error;
    {
        py::gil_scoped_release released;
        // The whole image is gathered into one buffer first, reading each pixel through the
        // array's strides, so any memory layout can be written.
        ImageBuffer pixels = ImageBuffer::Unwritten(layout.width, layout.height);
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x) pixels.At(x, y) = PixelOf(samples, layout, x, y);
        ImageBandWriter writer;
        // A fourth channel is written as alpha; three channels give no alpha.
        error = writer.Open(path, layout.width, layout.height, depth, layout.channels == 4);
        // Each step runs only if the one before succeeded, so the first error is the one raised.
        if (error.empty()) error = writer.WriteRows(0, layout.height, pixels.pixels.data());
        if (error.empty()) error = writer.Finish();
    }
    if (!error.empty()) throw tintora_cli::WorkError(error);
}

}  // namespace tintora_py
