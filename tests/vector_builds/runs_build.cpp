// Exits 0 when this processor runs the build of the hot loops named as the
// argument ("portable", "avx2", "x86-64-v4"), else 77, which CTest counts as
// a skipped test.

#include <cstring>

#include "host/vector_clones.h"

int main(int argc, char** argv) {
    const struct {
        const char* name;
        VectorBuild build;
    } builds[] = {
        {"portable", VectorBuild::Portable}, {"avx2", VectorBuild::Avx2}, {"x86-64-v4", VectorBuild::X86_64_V4}};
    for (const auto& b : builds) {
        if (argc == 2 && std::strcmp(argv[1], b.name) == 0) return ProcessorRuns(b.build) ? 0 : 77;
    }
    return 2;
}
