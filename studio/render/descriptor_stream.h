#pragma once

// A C stream over a duplicate of an open descriptor, for file writers that
// write through stdio while the descriptor's owner keeps it open (to flush
// and rename the file once the writer has closed its stream).

#include <cstdio>

#include <unistd.h>

/// A stream of its own over `descriptor`, for writing; null with errno set
/// when it cannot be made.
inline std::FILE* OpenStream(int descriptor) {
    const int own = dup(descriptor);
    if (own < 0) return nullptr;
    std::FILE* file = fdopen(own, "wb");
    if (!file) close(own);
    return file;
}
