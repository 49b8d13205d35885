/*
 * Decodes compiled dialog templates and bitmap resources into ResourceDialog and ResourceImage
 * records. Reader walks the little-endian bytes and latches a failure flag on any overrun, so
 * DecodeDialogTemplate checks it only between controls and at the end. Template strings are turned
 * from UTF-16 into UTF-8 and stored inside the DecodedDialog, whose records point at them.
 * CompiledResourceCache keys each result by id and by the full byte content, and decodes only on
 * the first request. It keeps a failed (null) result too, so the same bytes are never decoded
 * twice.
 */
#include "studio/ui/compiled_resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "studio/ui/bmp_info.h"

namespace studio {
namespace {

// In a name field, a 0xFFFF unit means the next unit is an ordinal rather than text.
constexpr std::uint16_t OrdinalMark = 0xFFFF;
constexpr std::uint16_t UnaddressedShortId = 0xFFFF;

// The standard classes, as templates name them by ordinal.
struct StandardClass {
    std::uint16_t ordinal;
    std::string_view name;
};
constexpr StandardClass standardClasses[] = {{0x80, "BUTTON"},  {0x81, "EDIT"},      {0x82, "STATIC"},
                                             {0x83, "LISTBOX"}, {0x84, "SCROLLBAR"}, {0x85, "COMBOBOX"}};

// The number of continuation bytes depends on the range. For c = 0xE9 that is one: the lead byte
// is 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
        return;
    }
    const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr unsigned char lead[] = {0, 0xC0, 0xE0, 0xF0};
    out += char(lead[tail] | c >> (6 * tail));
    for (int i = tail - 1; i >= 0; --i) out += char(0x80 | (c >> (6 * i) & 0x3F));
}

// The four-iterator form of std::equal also requires equal lengths.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// A name or text as templates store it: a string, or an ordinal.
struct NameOrOrdinal {
    std::string text;
    std::optional<std::uint16_t> ordinal;
};

// Reads the little-endian template. A read past the end marks it failed and
// answers zeros, so that the decoder checks once, at the end.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> data) : bytes(data) {}

    bool Failed() const { return failed; }
    // With fewer than 2 bytes left it answers 0, does not move, and leaves the reader failed.
    std::uint16_t U16() {
        if (!Has(2)) return 0;
        const std::uint16_t value = Peek16();
        pos += 2;
        return value;
    }
    std::uint32_t U32() {
        // The low half is read into its own variable first because the two operands of `|` could
        // be evaluated in either order.
        const std::uint32_t low = U16();
        return low | std::uint32_t(U16()) << 16;
    }
    short S16() { return short(U16()); }
    // An overrun marks the reader failed and leaves the position unchanged.
    void Skip(std::size_t count) {
        if (Has(count)) pos += count;
    }
    /// Items start on 4-byte boundaries of the template.
    void Align4() { Skip((4 - pos % 4) % 4); }

    /// A zero-terminated UTF-16 string, as UTF-8.
    std::string String() {
        std::string out;
        // The loop ends at the terminating zero, or at a failure, after which U16 keeps answering
        // 0.
        for (std::uint32_t unit = U16(); unit != 0 && !failed; unit = U16()) {
            const bool high = unit >= 0xD800 && unit < 0xDC00;
            // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000
            // + (0x3D << 10) + 0x200 = 0x1F600.
            if (high && Has(2) && Peek16() >= 0xDC00 && Peek16() < 0xE000)
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (U16() - 0xDC00u));
            else
                AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);  // a lone surrogate
        }
        return out;
    }
    /// Nothing (an empty string), an ordinal (0xFFFF, then the number) or a string.
    NameOrOrdinal NameOrNumber() {
        // With fewer than 2 bytes left this is not an ordinal, and String() then marks the
        // failure.
        if (Has(2) && Peek16() == OrdinalMark) {
            pos += 2;
            return {"", U16()};
        }
        return {String(), std::nullopt};
    }

private:
    // A failure is sticky. The position only moves after this check, so it never passes the end
    // and the subtraction cannot wrap.
    bool Has(std::size_t count) {
        if (bytes.size() - pos < count) failed = true;
        return !failed;
    }
    std::uint16_t Peek16() const { return std::uint16_t(bytes[pos] | bytes[pos + 1] << 8); }

    std::span<const unsigned char> bytes;
    std::size_t pos = 0;
    bool failed = false;
};

// Standard classes by their upper-case names, others as stored; nothing for
// an unknown ordinal or an empty name.
std::optional<std::string> ClassName(const NameOrOrdinal& name) {
    // An ordinal is matched by number and text is matched ignoring case, so "button" comes back as
    // "BUTTON".
    for (const StandardClass& c : standardClasses)
        if (name.ordinal ? *name.ordinal == c.ordinal : SameIgnoringCase(name.text, c.name)) return std::string(c.name);
    if (name.ordinal || name.text.empty()) return std::nullopt;
    return name.text;
}

}  // namespace

std::unique_ptr<DecodedDialog> DecodeDialogTemplate(int id, std::span<const unsigned char> bytes) {
    // The records point into this object's texts and controls, so it is handed out as a whole.
    auto decoded = std::make_unique<DecodedDialog>();
    // A deque's emplace_back never moves earlier elements, so each pointer returned here stays
    // valid.
    auto keep = [&decoded](std::string text) { return decoded->texts.emplace_back(std::move(text)).c_str(); };
    ResourceDialog& d = decoded->dialog;
    Reader in(bytes);

    // The extended form starts with version 1 and signature 0xFFFF where the
    // short form has its style.
    const std::uint32_t first = in.U32();
    // Read as one 32-bit value, version 1 in the low word and 0xFFFF in the high word give
    // 0xFFFF0001.
    const bool extended = first == 0xFFFF0001u;
    if (extended) {
        in.U32();  // help id
        d.exStyle = in.U32();
        d.style = in.U32();
    } else {
        d.style = first;
        d.exStyle = in.U32();
    }
    const int count = in.U16();
    d.id = id;
    d.x = in.S16();
    d.y = in.S16();
    d.cx = in.S16();
    d.cy = in.S16();
    in.NameOrNumber();  // menu
    in.NameOrNumber();  // window class
    d.caption = keep(in.String());
    d.fontName = "";
    // The font fields are present only when the style has DialogSetFont; otherwise the font name
    // stays empty.
    if (d.style & window_style::DialogSetFont) {
        d.fontPointSize = in.U16();
        // The extended form adds a 2-byte weight, a 1-byte italic flag and a 1-byte character set.
        if (extended) in.Skip(4);  // weight, italic, character set
        d.fontName = keep(in.String());
    }

    for (int i = 0; i < count && !in.Failed(); ++i) {
        // Alignment is measured from the start of the span, so the span must begin exactly at the
        // template.
        in.Align4();
        ResourceControl c{};
        if (extended) {
            in.U32();  // help id
            c.exStyle = in.U32();
            c.style = in.U32();
        } else {
            c.style = in.U32();
            c.exStyle = in.U32();
        }
        c.x = in.S16();
        c.y = in.S16();
        c.cx = in.S16();
        c.cy = in.S16();
        if (extended) {
            c.id = int(in.U32());
        } else {
            const std::uint16_t shortId = in.U16();
            c.id = shortId == UnaddressedShortId ? -1 : shortId;
        }
        const std::optional<std::string> className = ClassName(in.NameOrNumber());
        const NameOrOrdinal text = in.NameOrNumber();
        // The creation data is a 16-bit length followed by that many bytes, all skipped.
        in.Skip(in.U16());  // creation data
        // An unknown class ordinal or an empty class name rejects the whole template.
        if (!className) return nullptr;
        c.className = keep(*className);
        c.text = keep(text.text);
        // A text given as an ordinal becomes the image id and leaves the text empty.
        c.imageId = text.ordinal.value_or(0);
        decoded->controls.push_back(c);
    }
    if (in.Failed()) return nullptr;
    // The pointer is taken only after the last push_back, because growing the vector moves its
    // elements.
    d.controls = decoded->controls.empty() ? nullptr : decoded->controls.data();
    d.controlCount = int(decoded->controls.size());
    return decoded;
}

CompiledResourceCache::Key CompiledResourceCache::KeyOf(int id, std::span<const unsigned char> bytes) {
    // The key copies the whole content, so equal bytes share one entry and different bytes under
    // the same id get separate ones.
    return {id, std::string(bytes.begin(), bytes.end())};
}

const ResourceDialog* CompiledResourceCache::Dialog(int id, std::span<const unsigned char> bytes) {
    if (bytes.empty()) return nullptr;
    // A new entry starts null; if decoding fails it stays null and is not retried.
    auto [entry, added] = dialogs.try_emplace(KeyOf(id, bytes));
    if (added) entry->second = DecodeDialogTemplate(id, bytes);
    return entry->second ? &entry->second->Template() : nullptr;
}

const ResourceImage* CompiledResourceCache::Image(int id, std::span<const unsigned char> bytes) {
    if (bytes.empty()) return nullptr;
    auto [entry, added] = images.try_emplace(KeyOf(id, bytes));
    if (added) {
        std::vector<unsigned char> file = BmpFileFromBitmapResource(bytes);
        if (!file.empty()) {
            entry->second = std::make_unique<DecodedImage>();
            entry->second->file = std::move(file);
            // `image` points into `file` inside the same heap object, whose address the map never
            // changes.
            entry->second->image = {id, entry->second->file.data(), entry->second->file.size()};
        }
    }
    return entry->second ? &entry->second->image : nullptr;
}

}  // namespace studio
