#pragma once

// Arithmetic typed into a number field, as 3D applications take it: "10+5",
// "2*(3-1)", or "*2", "/4" to apply to the value the field holds. No Qt here.

#include <optional>
#include <string_view>

namespace studio::qt {

/// The value of `text`: + - * / and brackets over numbers, the field's
/// `current` value taking the place of a missing first operand before * or
/// / (a leading "-5" or "+5" is a number). Nothing for text that is no such sum, and for a
/// division by zero or a result that is not finite.
std::optional<double> EvaluateTyped(std::string_view text, double current);

}  // namespace studio::qt
