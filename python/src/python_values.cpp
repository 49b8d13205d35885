/*
 * Turns Python values into the text the command line parses, so settings from Python go through
 * ParseSetting with its rules and messages, and turns parameter values back into Python objects.
 * ValueText flattens sequences and numpy values into comma-separated text, SettingOf joins it to
 * the parameter's key, ValueObject picks a Python type from the parameter's table type, and
 * ThreadCount checks a thread count.
 */
#include "python/src/python_values.h"

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"
#include "texture/param_table.h"

namespace py = pybind11;

namespace tintora_py {

std::string ValueText(py::handle value) {
    // bool goes first because True and False are also ints: True gives "on", not "1".
    if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? "on" : "off";
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    // numpy values first, as Python's own: an array would pass for an index
    // or a float and be refused there as not one value.
    if (py::isinstance<py::sequence>(value) || py::hasattr(value, "tolist")) {
        // A numpy scalar's tolist gives a plain Python number, not a sequence, so it is handed
        // back to ValueText. Example: [1, True, 0.5] gives "1,on,0.5"; an empty list gives "".
        const py::object items = py::hasattr(value, "tolist") ? value.attr("tolist")()
                                                              : py::reinterpret_borrow<py::object>(value);
        if (!py::isinstance<py::sequence>(items)) return ValueText(items);
        std::string text;
        for (py::handle item : items) text += (text.empty() ? "" : ",") + ValueText(item);
        return text;
    }
    // Anything with __index__, numpy integers among them, is printed as a whole number.
    if (PyIndex_Check(value.ptr())) return py::str(py::int_(py::reinterpret_borrow<py::object>(value)));
    if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__"))
        return py::repr(py::float_(py::reinterpret_borrow<py::object>(value)));
    throw tintora_cli::UsageError("cannot use a " + std::string(Py_TYPE(value.ptr())->tp_name) + " as a value");
}

tintora_cli::Setting SettingOf(const std::string& name, py::handle value) {
    const int param = tintora_cli::FindParam(name);
    // The key ParamKey gives for the found index is used, not `name` as it was typed.
    return tintora_cli::ParseSetting(tintora_cli::ParamKey(param) + "=" + ValueText(value));
}

py::object ValueObject(int param, const studio::ParamValue& value) {
    switch (TintoraParams[param].type) {
    case TYPE_FLOAT: return py::float_(std::get<float>(value));
    case TYPE_BOOL: return py::bool_(std::get<int>(value) != 0);
    case TYPE_RGBA: {
        const Color c = std::get<Color>(value);
        // Only red, green and blue are returned; the colour's alpha is dropped.
        return py::make_tuple(c.r, c.g, c.b);
    }
    default: {
        const std::string text = tintora_cli::FormatSettingValue(param, value);
        // Channel codes whose text is a colour name come back as that name; any other value of
        // these types comes back as an int.
        if (text == "red" || text == "green" || text == "blue") return py::str(text);
        return py::int_(std::get<int>(value));
    }
    }
}

int ThreadCount(py::handle threads) {
    if (threads.is_none()) return 0;
    // bool passes PyIndex_Check, so it is refused by name: threads=True is an error, not one
    // thread.
    if (py::isinstance<py::bool_>(threads) || !PyIndex_Check(threads.ptr()))
        throw tintora_cli::UsageError("threads must be None (every core) or a whole number, not " +
                                      py::repr(threads).cast<std::string>());
    const long long count = py::int_(py::reinterpret_borrow<py::object>(threads)).cast<long long>();
    if (count < 0) throw tintora_cli::UsageError("threads must be 0 (every core) or more");
    // Counts are capped at 1 << 20 (1048576) so the cast to int cannot overflow: 10**9 becomes
    // 1048576.
    return count > 1 << 20 ? 1 << 20 : int(count);
}

}  // namespace tintora_py
