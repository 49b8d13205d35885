#pragma once

// Files of data are only ever read from regular files: a device such as
// /dev/zero never ends, and a pipe or a socket blocks its reader, so opening
// either as an image or a scene would hang.

#include <filesystem>
#include <string>

namespace studio {

/// Why `path` is not to be read as a file of data: empty for a regular file
/// (or a link to one) and for a path that does not exist, which the caller
/// reports as it would any file it cannot open; otherwise the kind of thing
/// it names.
inline std::string NotRegularFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
    if (std::filesystem::is_directory(status)) return "a folder, not a file";
    return "not a regular file (a device, a pipe or a socket)";
}

}  // namespace studio
