#include "studio/core/plugin_trust.h"

#if !defined(_WIN32)

#include <sys/stat.h>
#include <unistd.h>

namespace studio {

namespace {

std::string Untrusted(const std::string& path) {
    // What cannot be examined cannot be opened either: reading the folder or
    // opening the module reports it.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return "others than its owner can write it";
    if (info.st_uid != 0 && info.st_uid != geteuid())
        return "it belongs to user " + std::to_string(info.st_uid) + ", neither root nor the user running this program";
    return {};
}

}  // namespace

std::string UntrustedFolder(const std::string& folder) { return Untrusted(folder); }
std::string UntrustedModule(const std::string& path) { return Untrusted(path); }

}  // namespace studio

#else

namespace studio {

std::string UntrustedFolder(const std::string&) { return {}; }
std::string UntrustedModule(const std::string&) { return {}; }

}  // namespace studio

#endif
