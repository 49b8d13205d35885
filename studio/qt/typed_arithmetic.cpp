/*
 * Evaluates arithmetic typed into a number field with a small recursive-descent reader: Sum takes
 * + and -, Product * and /, and Factor signs, brackets and numbers, so * and / bind tighter and
 * both levels group from the left. Whole first splices the field's current value in front of a
 * leading * or /, then requires the whole text to be read and the result to be finite. Each
 * failure travels up as an empty optional, which ends every loop above it.
 */
#include "studio/qt/typed_arithmetic.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace studio::qt {
namespace {

// A recursive-descent reader of one expression over `text`; spaces may
// stand between numbers and operators, not inside a number.
class Reader {
public:
    explicit Reader(std::string_view source) : text(source) {}

    std::optional<double> Whole(double current) {
        constexpr std::size_t Longest = 256;  // no sum a person types; keeps the recursion shallow
        if (text.size() > Longest) return std::nullopt;
        // An operator first applies to the current value ("-5" and "+5" are numbers).
        Skip();
        // Example: with current value 8, "/4" becomes "8/4" and gives 2; the value goes in after
        // any leading spaces.
        if (at < text.size() && (text[at] == '*' || text[at] == '/')) text.insert(at, Number(current));
        const std::optional<double> value = Sum();
        Skip();
        // Text left over, as in "2 3" or "2)", leaves the reader short of the end and gives
        // nothing.
        if (!value || at != text.size() || !std::isfinite(*value)) return std::nullopt;
        return value;
    }

private:
    static std::string Number(double value) {
        char buffer[32];
        // Without a precision, to_chars writes the shortest form that reads back as the same
        // double, so the spliced value is not rounded.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, written.ptr);
    }

    void Skip() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }

    // Spaces are skipped first, so spaces may stand before any operator or bracket.
    bool Take(char c) {
        Skip();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }

    std::optional<double> Sum() {
        std::optional<double> value = Product();
        while (value) {
            if (Take('+')) {
                const std::optional<double> next = Product();
                value = next ? std::optional(*value + *next) : std::nullopt;
            } else if (Take('-')) {
                const std::optional<double> next = Product();
                value = next ? std::optional(*value - *next) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> Product() {
        std::optional<double> value = Factor();
        while (value) {
            if (Take('*')) {
                const std::optional<double> next = Factor();
                value = next ? std::optional(*value * *next) : std::nullopt;
            } else if (Take('/')) {
                const std::optional<double> next = Factor();
                // A divisor of zero gives nothing rather than an infinity.
                value = next && *next != 0.0 ? std::optional(*value / *next) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> Factor() {
        // The minus recurses, so "--3" is 3 and "-(2+1)" is -3.
        if (Take('-')) {
            const std::optional<double> value = Factor();
            return value ? std::optional(-*value) : std::nullopt;
        }
        if (Take('(')) {
            const std::optional<double> value = Sum();
            // A bracket that is never closed gives nothing.
            return value && Take(')') ? value : std::nullopt;
        }
        Take('+');  // a sign, as in "2*+3"
        Skip();
        double value = 0.0;
        const char* begin = text.data() + at;
        // from_chars reads neither a leading plus nor spaces, hence the Take and Skip above; it
        // does read exponents such as "1e3".
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
        if (error != std::errc() || end == begin) return std::nullopt;
        at += std::size_t(end - begin);
        return value;
    }

    std::string text;
    std::size_t at = 0;
};

}  // namespace

// The Reader keeps its own copy of the text because Whole may insert the current value into it.
std::optional<double> EvaluateTyped(std::string_view text, double current) { return Reader(text).Whole(current); }

}  // namespace studio::qt
