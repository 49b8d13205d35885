#pragma once

// An environment variable set (or unset) for the life of the object and
// put back as it was after.

#include <stdlib.h>

#include <optional>
#include <string>

namespace test_support {

class ScopedEnv {
public:
    /// Sets `variable` to `value`; with no value, unsets it.
    ScopedEnv(const char* variable, const std::optional<std::string>& value) : name(variable) {
        if (const char* old = getenv(name)) before = old;
        Set(value);
    }
    ~ScopedEnv() { Set(before); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::optional<std::string> before;
};

}  // namespace test_support
