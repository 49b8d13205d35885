#pragma once

// OpenEXR allocates for what a header claims before it reads what the file
// holds: an attribute at its stated size, a preview at its stated pixels,
// offset tables and line buffers for the stated data window. A file of a
// few hundred bytes can so ask for gigabytes. Walking the headers as
// OpenEXR reads them, and checking each claim against the file's length and
// the studio's largest image, refuses such a file for what it is.

#include <OpenImageIO/filesystem.h>

#include <string>

/// Empty when `file` is not OpenEXR, or when nothing in its headers claims
/// more than the file holds or more pixels than the studio reads; else why,
/// worded to follow "PATH: ". A header cut short or malformed is left to
/// OpenEXR to report. Leaves `file`'s position alone.
std::string ExrHeaderProblem(OIIO::Filesystem::IOProxy& file);
