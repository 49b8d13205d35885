#pragma once

// A fresh folder for one test, removed when it goes out of scope. The name
// holds the process id, a counter and the running test's name, so that
// tests run at the same time (several test programs, sanitizer stages, other
// checkouts on the same machine) never share a folder.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

class TempDir {
public:
    TempDir() : path(NewPath()) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    /// The names of the entries in the folder, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    const std::filesystem::path path;

private:
    static std::filesystem::path NewPath() {
        static std::atomic<int> counter{0};
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
        std::ranges::replace(name, '/', '_');
        return std::filesystem::temp_directory_path() /
               ("tintora-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    }
};

}  // namespace test_support
