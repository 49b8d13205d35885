#pragma once

// Paths from Python as Python itself passes them to the system: str, bytes
// or any os.PathLike, through os.fspath and os.fsencode. A path holding a
// NUL byte is refused, as open() refuses it: the system would read it only
// up to that byte and name another file.

#include <pybind11/pybind11.h>

#include <string>

#include "apps/tintora/errors.h"

namespace tintora_py {

/// The bytes of a path argument, as the system will see them.
struct FilePath {
    std::string bytes;
    operator const std::string&() const { return bytes; }
};

}  // namespace tintora_py

namespace pybind11::detail {

template <>
struct type_caster<tintora_py::FilePath> {
    PYBIND11_TYPE_CASTER(tintora_py::FilePath, const_name("str | bytes | os.PathLike"));

    bool load(handle source, bool) {
        if (!source) return false;
        const module_ os = module_::import("os");
        object encoded;
        try {
            encoded = os.attr("fsencode")(os.attr("fspath")(source));
        } catch (const error_already_set& error) {
            // Not a path: said in one line, rather than pybind11's listing of
            // every argument (an image among them would be printed whole).
            if (!error.matches(PyExc_TypeError)) throw;
            throw type_error(std::string("path must be a path (str, bytes or os.PathLike), not ") +
                             Py_TYPE(source.ptr())->tp_name);
        }
        value.bytes = encoded.cast<std::string>();
        if (value.bytes.find('\0') != std::string::npos)
            throw tintora_cli::UsageError("embedded null byte in the path " + repr(source).cast<std::string>());
        return true;
    }
};

}  // namespace pybind11::detail
