/*
 * Parses command-line values for settings, colours, sizes, coordinates and frames, and formats
 * settings back into text. Each parser must consume the whole text; otherwise it throws a
 * UsageError naming what was read, the text given and the form expected. ParseSetting picks its
 * parser from the parameter's type in TintoraParams, and FormatSettingValue reverses it, so
 * booleans read on or off and channels read by name. FrameTime turns frame numbers into host ticks
 * and refuses any time outside the host's range.
 */
#include "apps/tintora/values.h"

#include <charconv>
#include <cmath>
#include <regex>
#include <vector>

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"
#include "apps/tintora/number_format.h"
#include "studio/render/renderer.h"
#include "texture/param_table.h"

namespace tintora_cli {

namespace {

// Each index is a channel code (0 red, 1 green, 2 blue), shared by ParseChannel and
// FormatSettingValue.
constexpr const char* kChannelNames[] = {"red", "green", "blue"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

[[noreturn]] void Malformed(std::string_view text, std::string_view what, std::string_view expected) {
    throw UsageError("malformed " + std::string(what) + " " + Quoted(text) + ": expected " + std::string(expected));
}

// Trims nothing and keeps empty parts, so "1,,2" gives three parts and the empty middle one then
// fails as a number.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (const std::string_view word : words)
        if (text == word) return true;
    return false;
}

}  // namespace

float ParseFloat(std::string_view text, std::string_view what) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading '+' or spaces, so "+1" and " 1" are malformed. The stop check
    // refuses trailing text such as "1.5x", out-of-range values set an error, and isfinite refuses
    // the infinity and NaN that from_chars can read.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) Malformed(text, what, "a number");
    return value;
}

int ParseInt(std::string_view text, std::string_view what) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A number beyond the range of int sets result_out_of_range and is refused.
    if (text.empty() || error != std::errc() || stop != end) Malformed(text, what, "a whole number");
    return value;
}

Color ParseColor(std::string_view text, std::string_view what) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 3) Malformed(text, what, "a colour R,G,B");
    return {ParseFloat(parts[0], what), ParseFloat(parts[1], what), ParseFloat(parts[2], what)};
}

bool ParseFlag(std::string_view text, std::string_view what) {
    // The words must match exactly, including case, so "On" and "TRUE" are refused.
    if (IsOneOf(text, {"on", "1", "true", "yes"})) return true;
    if (IsOneOf(text, {"off", "0", "false", "no"})) return false;
    // Malformed never returns, so no return statement follows it.
    Malformed(text, what, "on, off, 1 or 0");
}

int ParseChannel(std::string_view text, std::string_view what) {
    // Names are tried before digits, so "red" and "0" both give channel 0.
    for (int code = 0; code < 3; ++code)
        if (text == kChannelNames[code]) return code;
    int code = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, code);
    if (text.empty() || error != std::errc() || stop != end)
        Malformed(text, what, "red, green, blue or a channel number");
    // The texture reads any other number as blue: refuse it rather than
    // store a setting that means something else than it says.
    if (code < 0 || code > 2)
        throw UsageError(std::string(what) + " " + Quoted(text) +
                         " is out of range: expected red, green, blue or a channel number 0 to 2");
    return code;
}

Point2 ParseUV(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 2) Malformed(text, "texture coordinates", "U,V");
    return {ParseFloat(parts[0], "texture coordinate"), ParseFloat(parts[1], "texture coordinate")};
}

std::pair<int, int> ParseSize(std::string_view text) {
    // Splits only on a lowercase 'x', so "512X512" is a single part and is refused, and
    // "512x512x2" has three parts.
    const std::vector<std::string_view> parts = Split(text, 'x');
    if (parts.size() != 2) Malformed(text, "image size", "WIDTHxHEIGHT, such as 512x512");
    const int width = ParseInt(parts[0], "image width"), height = ParseInt(parts[1], "image height");
    // For example, "-5x10" parses as two numbers and is then refused here because a side is not
    // positive.
    if (width <= 0 || height <= 0) Malformed(text, "image size", "a positive width and height");
    return {width, height};
}

std::pair<std::string, std::string> SplitAssignment(std::string_view text, std::string_view what) {
    const std::size_t equals = text.find('=');
    // The split is at the first '=', so the value may itself contain '=', but an empty name or an
    // empty value is refused.
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == text.size())
        Malformed(text, what, "NAME=VALUE");
    return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

Setting ParseSetting(std::string_view text) {
    const auto [name, valueText] = SplitAssignment(text, "setting");
    const int param = FindParam(name);
    const std::string what = "value for " + name;
    // Booleans are stored as the ints 1 or 0, and every type other than float, RGBA and bool is
    // parsed as a channel.
    switch (TintoraParams[param].type) {
    case TYPE_FLOAT: return {param, ParseFloat(valueText, what)};
    case TYPE_RGBA: return {param, ParseColor(valueText, what)};
    case TYPE_BOOL: return {param, ParseFlag(valueText, what) ? 1 : 0};
    default: return {param, ParseChannel(valueText, what)};
    }
}

std::string FormatSettingValue(int param, const studio::ParamValue& value) {
    if (const auto* number = std::get_if<float>(&value)) return FormatNumber(*number);
    if (const auto* color = std::get_if<Color>(&value)) return FormatColor(*color);
    // Anything that is neither float nor Color is read as an int. Booleans print as on or off,
    // codes 0 to 2 by channel name, and any other code as its number.
    const int code = std::get<int>(value);
    if (TintoraParams[param].type == TYPE_BOOL) return code ? "on" : "off";
    if (code >= 0 && code < 3) return kChannelNames[code];
    return std::to_string(code);
}

TimeValue FrameTime(double frame) {
    // Fractional frames round to the nearest whole tick.
    const double ticks = std::round(frame * TICKS_PER_FRAME);
    // The negated test also refuses NaN, which passes neither bound. The bounds sit one tick
    // inside the host's infinity markers, so no frame lands on one of them.
    if (!(ticks >= double(TIME_NegInfinity) + 1 && ticks <= double(TIME_PosInfinity) - 1))
        throw UsageError("frame " + FormatNumber(float(frame)) + " lies beyond the host's time range");
    return TimeValue(ticks);
}

TimeValue ParseFrameTime(std::string_view text) { return FrameTime(ParseFloat(text, "frame")); }

std::pair<int, int> ParseFrameRange(std::string_view text) {
    // The pattern allows negative ends: "-5-10" gives -5 and 10, and "-3--1" gives -3 and -1.
    // Being static, it is compiled once.
    static const std::regex range(R"((-?\d+)-(-?\d+))");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(text.begin(), text.end(), match, range))
        Malformed(text, "frame range", "FIRST-LAST, such as 0-23");
    // The regex limits the text to digits, but ParseInt still refuses a run of digits too long for
    // an int.
    const int first = ParseInt(std::string_view(match[1].first, match[1].second), "first frame");
    const int last = ParseInt(std::string_view(match[2].first, match[2].second), "last frame");
    if (last < first) Malformed(text, "frame range", "a first frame no later than the last");
    // The results are discarded; these calls only throw when either end of the range lies beyond
    // the host's time range.
    FrameTime(first);
    FrameTime(last);
    return {first, last};
}

}  // namespace tintora_cli
