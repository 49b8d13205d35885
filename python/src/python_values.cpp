#include "python/src/python_values.h"

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"
#include "texture/param_table.h"

namespace py = pybind11;

namespace tintora_py {

std::string ValueText(py::handle value) {
    if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? "on" : "off";
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (PyIndex_Check(value.ptr())) return py::str(py::int_(py::reinterpret_borrow<py::object>(value)));
    if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__"))
        return py::repr(py::float_(py::reinterpret_borrow<py::object>(value)));
    if (py::isinstance<py::sequence>(value)) {
        std::string text;
        for (py::handle item : value) text += (text.empty() ? "" : ",") + ValueText(item);
        return text;
    }
    throw tintora_cli::UsageError("cannot use a " + std::string(Py_TYPE(value.ptr())->tp_name) + " as a value");
}

tintora_cli::Setting SettingOf(const std::string& name, py::handle value) {
    const int param = tintora_cli::FindParam(name);
    return tintora_cli::ParseSetting(tintora_cli::ParamKey(param) + "=" + ValueText(value));
}

py::object ValueObject(int param, const studio::ParamValue& value) {
    switch (TintoraParams[param].type) {
    case TYPE_FLOAT: return py::float_(std::get<float>(value));
    case TYPE_BOOL: return py::bool_(std::get<int>(value) != 0);
    case TYPE_RGBA: {
        const Color c = std::get<Color>(value);
        return py::make_tuple(c.r, c.g, c.b);
    }
    default: {
        const std::string text = tintora_cli::FormatSettingValue(param, value);
        if (text == "red" || text == "green" || text == "blue") return py::str(text);
        return py::int_(std::get<int>(value));
    }
    }
}

int ThreadCount(py::handle threads) {
    if (threads.is_none()) return 0;
    const int count = threads.cast<int>();
    if (count < 0) throw tintora_cli::UsageError("threads must be 0 (every core) or more");
    return count;
}

}  // namespace tintora_py
