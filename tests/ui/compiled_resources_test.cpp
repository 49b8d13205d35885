// Dialog templates and bitmaps in the resource compiler's binary form,
// decoded into the records of a resource table.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "studio/ui/bmp_info.h"
#include "studio/ui/compiled_resources.h"
#include "tests/ui/ui_test_support.h"

namespace {

namespace ws = window_style;
using Bytes = std::vector<unsigned char>;

constexpr DWORD ChildVisible = ws::Child | ws::Visible;

// Writes templates as the resource compiler lays them out.
class TemplateWriter {
public:
    // Low byte first: 0x1234 is written as 0x34, 0x12.
    TemplateWriter& U16(std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    // The low half is written first, as two U16 calls.
    TemplateWriter& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
    // Negative values are stored as 16-bit two's complement, so -5 becomes 0xFFFB.
    TemplateWriter& Rect(std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
        return U16(std::uint16_t(x)).U16(std::uint16_t(y)).U16(std::uint16_t(cx)).U16(std::uint16_t(cy));
    }
    // Writes UTF-16 code units and then a zero terminator. An empty string is only the terminator,
    // and a character outside the BMP arrives as two units.
    TemplateWriter& Text(std::u16string_view text) {
        for (const char16_t unit : text) U16(unit);
        return U16(0);
    }
    // A 0xFFFF unit followed by a number stands in for a string.
    TemplateWriter& Ordinal(std::uint16_t v) { return U16(0xFFFF).U16(v); }
    // Pads from the buffer's start to a multiple of 4, where each control item must begin.
    TemplateWriter& Align4() {
        while (bytes.size() % 4) bytes.push_back(0);
        return *this;
    }
    Bytes bytes;
};

constexpr DWORD ShortStyle = ChildVisible | ws::DialogSetFont;

// A short-form template: a push button named by ordinal, a custom control
// without an id carrying creation data, and a static showing image 107.
Bytes ShortTemplate(std::uint16_t buttonClass = 0x80) {
    TemplateWriter w;
    // Style, extended style, 3 controls, rectangle, no menu, no class, empty caption. Then,
    // because the style has DialogSetFont, come the point size and the font name.
    w.U32(ShortStyle).U32(0).U16(3).Rect(0, 0, 212, 114).U16(0).U16(0).Text(u"").U16(8).Text(u"MS Sans Serif");
    // Each item: style, extended style, rectangle, a 16-bit id, class, text, and a creation data
    // count.
    w.Align4().U32(ChildVisible | ws::TabStop).U32(0).Rect(62, 10, 143, 12).U16(1003);
    w.Ordinal(buttonClass).Text(u"Texture").U16(0);
    // An id of 0xFFFF is expected back as -1, and x is negative.
    w.Align4().U32(ChildVisible).U32(0).Rect(-5, 36, 30, 10).U16(0xFFFF);
    // The class is given by name. The creation data is a count of 4 followed by four bytes the
    // decoder must step over to reach the next item.
    w.Text(u"CustEdit").Text(u"Custom1").U16(4).U32(0xDEADBEEF);
    w.Align4().U32(ChildVisible | ws::StaticBitmap).U32(0).Rect(7, 6, 85, 54).U16(0xFFFF);
    // A text given by number: the decoder is expected to report it as imageId 107 with empty text.
    w.Ordinal(0x82).Ordinal(107).U16(0);
    return w.bytes;
}

constexpr DWORD ExtendedStyle = ws::Popup | ws::Caption | ws::DialogSetFont;

// An extended-form template with a caption, a font with weight, italic and
// character set, and controls with full-width ids and extended styles.
Bytes ExtendedTemplate() {
    TemplateWriter w;
    // The leading 1 and 0xFFFF select the extended form. The test checks the extended style, the
    // style and the rectangle that follow.
    w.U16(1).U16(0xFFFF).U32(77).U32(0x100).U32(ExtendedStyle).U16(2).Rect(10, 20, 300, 200);
    w.Ordinal(5).Text(u"").Text(u"Caption");
    // Point size 9, then the weight and a U16 holding the italic and character set bytes, then the
    // name.
    w.U16(9).U16(700).U16(0x0101).Text(u"Tahoma");
    // Extended items carry a 32-bit id; 70000 does not fit in 16 bits.
    w.Align4().U32(5).U32(0x200).U32(ChildVisible | ws::ComboDropDownList).Rect(1, 2, 3, 4).U32(70000);
    // The class name is written in lower case but expected in upper case. The text holds a
    // surrogate pair that must come out as one 4-byte UTF-8 sequence.
    w.Text(u"combobox").Text(u"h\u00e9\U0001F600").U16(0);
    // A 32-bit id of all ones is expected as -1.
    w.Align4().U32(0).U32(0).U32(ChildVisible).Rect(5, 6, 7, 8).U32(0xFFFFFFFF);
    // An unpaired high surrogate, which the expectation shows replaced by three bytes rather than
    // dropped.
    w.Ordinal(0x81).Text(u"lone \xD800!").U16(0);
    return w.bytes;
}

struct ControlCase {
    int id;
    const char* className;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* text;
    int imageId;
};

// The count is asserted first, so the loop never indexes past either list.
void ExpectControls(const ResourceDialog& d, const std::vector<ControlCase>& expected) {
    ASSERT_EQ(d.controlCount, int(expected.size()));
    for (int i = 0; i < d.controlCount; ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const ResourceControl& c = d.controls[i];
        const ControlCase& e = expected[std::size_t(i)];
        EXPECT_EQ(c.id, e.id);
        EXPECT_STREQ(c.className, e.className);
        EXPECT_EQ(c.style, e.style);
        EXPECT_EQ(c.exStyle, e.exStyle);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
        EXPECT_STREQ(c.text, e.text);
        EXPECT_EQ(c.imageId, e.imageId);
    }
}

TEST(DecodeDialogTemplate, ShortFormWithOrdinalsAndCreationData) {
    const auto decoded = studio::DecodeDialogTemplate(103, ShortTemplate());
    ASSERT_NE(decoded, nullptr);
    const ResourceDialog& d = decoded->Template();
    EXPECT_EQ(d.id, 103);
    EXPECT_EQ(d.style, ShortStyle);
    EXPECT_EQ(d.exStyle, 0u);
    EXPECT_EQ(d.cx, 212);
    EXPECT_EQ(d.cy, 114);
    EXPECT_STREQ(d.caption, "");
    EXPECT_STREQ(d.fontName, "MS Sans Serif");
    EXPECT_EQ(d.fontPointSize, 8);
    // Class ordinal 0x80 is expected as BUTTON and 0x82 as STATIC; the named class keeps its case.
    ExpectControls(d, {{1003, "BUTTON", ChildVisible | ws::TabStop, 0, 62, 10, 143, 12, "Texture", 0},
                       {-1, "CustEdit", ChildVisible, 0, -5, 36, 30, 10, "Custom1", 0},
                       {-1, "STATIC", ChildVisible | ws::StaticBitmap, 0, 7, 6, 85, 54, "", 107}});
}

TEST(DecodeDialogTemplate, ExtendedFormWithFontDetailsWideIdsAndUnicodeTexts) {
    const auto decoded = studio::DecodeDialogTemplate(7, ExtendedTemplate());
    ASSERT_NE(decoded, nullptr);
    const ResourceDialog& d = decoded->Template();
    EXPECT_EQ(d.style, ExtendedStyle);
    EXPECT_EQ(d.exStyle, 0x100u);
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_STREQ(d.caption, "Caption");
    EXPECT_STREQ(d.fontName, "Tahoma");
    EXPECT_EQ(d.fontPointSize, 9);
    ExpectControls(d, {{70000, "COMBOBOX", ChildVisible | ws::ComboDropDownList, 0x200, 1, 2, 3, 4,
                        "h\xC3\xA9\xF0\x9F\x98\x80", 0},
                       {-1, "EDIT", ChildVisible, 0, 5, 6, 7, 8, "lone \xEF\xBF\xBD!", 0}});
}

TEST(DecodeDialogTemplate, WithoutFontStatementHasNoFont) {
    TemplateWriter w;
    // Without DialogSetFont the template ends at the caption, with no font fields.
    w.U32(ChildVisible).U32(0).U16(0).Rect(0, 0, 10, 10).U16(0).U16(0).Text(u"Title");
    const auto decoded = studio::DecodeDialogTemplate(1, w.bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_STREQ(decoded->Template().caption, "Title");
    EXPECT_STREQ(decoded->Template().fontName, "");
    EXPECT_EQ(decoded->Template().fontPointSize, 0);
    EXPECT_EQ(decoded->Template().controlCount, 0);
    // With no controls the array pointer is null, not an empty array.
    EXPECT_EQ(decoded->Template().controls, nullptr);
}

TEST(DecodeDialogTemplate, EveryTruncationIsRefused) {
    for (const Bytes& whole : {ShortTemplate(), ExtendedTemplate()}) {
        // Every shorter prefix is tried, from empty up to one byte short, so an end inside any
        // field or padding is covered.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const Bytes part(whole.begin(), whole.begin() + std::ptrdiff_t(size));
            EXPECT_EQ(studio::DecodeDialogTemplate(1, part), nullptr) << size << " of " << whole.size();
        }
    }
}

TEST(DecodeDialogTemplate, UnknownClassOrdinalIsRefused) {
    // 0x85 is accepted, while 0x86 and 0 are refused.
    EXPECT_NE(studio::DecodeDialogTemplate(1, ShortTemplate(0x85)), nullptr);
    EXPECT_EQ(studio::DecodeDialogTemplate(1, ShortTemplate(0x86)), nullptr);
    EXPECT_EQ(studio::DecodeDialogTemplate(1, ShortTemplate(0)), nullptr);
}

// A bitmap resource is the .bmp file without its 14-byte file header.
Bytes ResourceOf(const ResourceImage& image) { return Bytes(image.bytes + 14, image.bytes + image.size); }

TEST(BmpFileFromBitmapResource, PutsBackTheFileHeaderOfTheModulesImages) {
    // Fills ModuleResources so the images read below exist.
    uitest::PrepareTestModule();
    for (int i = 0; i < ModuleResources.imageCount; ++i) {
        const ResourceImage& image = ModuleResources.images[i];
        SCOPED_TRACE(image.id);
        // Dropping and then restoring the file header must reproduce each image file byte for
        // byte.
        EXPECT_EQ(studio::BmpFileFromBitmapResource(ResourceOf(image)), Bytes(image.bytes, image.bytes + image.size));
    }
}

TEST(BmpFileFromBitmapResource, PixelOffsetCountsMasksAndPalette) {
    struct Case {
        const char* name;
        std::uint32_t headerSize;
        std::uint16_t bits;
        std::uint32_t compression;
        std::uint32_t used;
        std::size_t pixelOffset;  // 0: refused
    };
    // Offset = 14 + header + masks + palette. A core header uses 3-byte entries (16 for 4 bits);
    // info headers use 4-byte entries, all 256 for 8 bits unless a count is given. Compression 3
    // adds three 4-byte masks and 6 adds four. A 124-byte header holds its masks, so nothing is
    // added.
    const Case cases[] = {
        {"core, 4 bits", 12, 4, 0, 0, 14 + 12 + 16 * 3},
        {"8 bits, full palette", 40, 8, 0, 0, 14 + 40 + 256 * 4},
        {"8 bits, 3 colours", 40, 8, 0, 3, 14 + 40 + 3 * 4},
        {"24 bits", 40, 24, 0, 0, 14 + 40},
        {"16 bits with masks", 40, 16, 3, 0, 14 + 40 + 12},
        {"32 bits with alpha mask", 40, 32, 6, 0, 14 + 40 + 16},
        {"masks inside a v5 header", 124, 32, 3, 0, 14 + 124},
        {"palette past the end", 40, 8, 0, 1000, 0},
        {"header size 20", 20, 8, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateWriter w;  // the same little-endian writer
        w.U32(c.headerSize);
        if (c.headerSize == 12) {
            // A core header: 16-bit width, height, planes and bit count.
            w.U16(1).U16(1).U16(1).U16(c.bits);
        } else {
            // An info header: width, height, planes, bits, compression, then four fields where
            // only the used colour count is set.
            w.U32(1).U32(1).U16(1).U16(c.bits).U32(c.compression).U32(0).U32(0).U32(0).U32(c.used).U32(0);
        }
        // The buffer is padded to at least the header size, plus 1100 filler bytes. That is room
        // for masks or 256 entries, but not for 1000 entries of 4 bytes, so that case is refused.
        w.bytes.resize(std::max<std::size_t>(w.bytes.size(), c.headerSize) + 1100, 0x5A);
        const Bytes file = studio::BmpFileFromBitmapResource(w.bytes);
        if (!c.pixelOffset) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        ASSERT_EQ(file.size(), w.bytes.size() + 14);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        // The file size field is read from its low three bytes, enough for these small files.
        EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16, int(file.size()));
        // The pixel offset field is read from its low two bytes.
        EXPECT_EQ(std::size_t(file[10] | file[11] << 8), c.pixelOffset);
        EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.end(), file.begin() + 14));
    }
}

TEST(BmpFileFromBitmapResource, TruncatedHeadersAreRefused) {
    const ResourceImage& image = ModuleResources.images[0];
    const Bytes whole = ResourceOf(image);
    // Sizes 11 and 39 end just inside a core and an info header.
    for (const std::size_t size : {std::size_t(0), std::size_t(11), std::size_t(39), std::size_t(40 + 1023)}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(
            studio::BmpFileFromBitmapResource(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size))).empty());
    }
}

TEST(CompiledResourceCache, DecodesOncePerContentAndKeepsEveryRecord) {
    studio::CompiledResourceCache cache;
    const Bytes first = ShortTemplate();
    const ResourceDialog* a = cache.Dialog(103, first);
    ASSERT_NE(a, nullptr);
    // Records are found by content: equal bytes in another vector return the same record.
    EXPECT_EQ(cache.Dialog(103, Bytes(first)), a);  // the same content from elsewhere

    // Another module at the same address with another template 103.
    Bytes second = first;
    // Byte 14 is the low byte of the width: style 4 + extended style 4 + count 2 + x 2 + y 2.
    second[14] = 99;  // the dialog's width
    const ResourceDialog* b = cache.Dialog(103, second);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->cx, 99);
    // Decoding the second template leaves the first record and its controls intact.
    EXPECT_EQ(a->cx, 212);
    EXPECT_STREQ(a->controls[0].text, "Texture");

    EXPECT_EQ(cache.Dialog(103, {}), nullptr);
    EXPECT_EQ(cache.Dialog(103, Bytes(first.begin(), first.end() - 1)), nullptr);
    EXPECT_EQ(cache.Image(107, {}), nullptr);
    // Eight zero bytes are too short for any header.
    EXPECT_EQ(cache.Image(107, Bytes(8, 0)), nullptr);

    const ResourceImage& image = ModuleResources.images[0];
    const ResourceImage* decoded = cache.Image(image.id, ResourceOf(image));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->id, image.id);
    // The same bitmap content returns the same record, not a second decode.
    EXPECT_EQ(cache.Image(image.id, ResourceOf(image)), decoded);
    EXPECT_EQ(Bytes(decoded->bytes, decoded->bytes + decoded->size), Bytes(image.bytes, image.bytes + image.size));
}

}  // namespace
