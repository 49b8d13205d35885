#pragma once

// Whether code in the plug-in folder may be run: opening a module runs its
// constructors before anything can check it, so a folder or module that
// someone else could have changed is not opened at all.

#include <string>

namespace studio {

/// Why modules in `folder` are not to be opened (others than its owner can
/// write it, or it belongs to another user than root or the one running);
/// empty when they may be. Always empty on Windows.
std::string UntrustedFolder(const std::string& folder);

/// The same for one module file (links followed).
std::string UntrustedModule(const std::string& path);

}  // namespace studio
