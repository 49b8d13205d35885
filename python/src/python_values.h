#pragma once

// Python values as the command line's texts, and parameter values back as
// Python objects, so both take and give the same names, units and messages.

#include <pybind11/pybind11.h>

#include <string>

#include "apps/tintora/values.h"

namespace tintora_py {

/// The text the command line would take for `value`: True/False as on/off,
/// numbers exactly, a sequence as comma-separated items, text as it is.
std::string ValueText(pybind11::handle value);
/// Parameter `name` set to `value`; a UsageError naming the parameters or
/// the malformed value otherwise.
tintora_cli::Setting SettingOf(const std::string& name, pybind11::handle value);
/// A parameter's value as Python sees it: float, bool, (r, g, b), or a
/// channel as 'red'/'green'/'blue' (any other channel code as an int).
pybind11::object ValueObject(int param, const studio::ParamValue& value);

/// Render threads from Python: None for every core (0), else the count;
/// a UsageError for anything but a whole number of at least 0.
int ThreadCount(pybind11::handle threads);


}  // namespace tintora_py
