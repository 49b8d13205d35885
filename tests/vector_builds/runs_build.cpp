// Exits 0 when this processor runs the build of the hot loops named as the
// argument ("portable", "avx2", "x86-64-v4"), 77 when it does not (which
// CTest counts as a skipped test), 2 for any other argument.

#include "host/vector_clones.h"

int main(int argc, char** argv) {
    VectorBuild build;
    if (argc != 2 || !VectorBuildNamed(argv[1], build)) return 2;
    return ProcessorRuns(build) ? 0 : 77;
}
