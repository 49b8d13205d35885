// A host that offers exactly the contract: it is linked against a host
// library that exports the contract's symbols and nothing else, loads the
// module with immediate binding, and prints what the module gives for the
// table of cases, one line per sample.
//   contract_host_probe MODULE

#include <dlfcn.h>

#include <cstdio>

#include "contract_cases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contract_host_probe MODULE\n");
        return 2;
    }
    // The studio's extras must be out of reach, or the probe proves nothing.
    if (dlsym(RTLD_DEFAULT, "_Z13RGBtoHSVBatchPKjiPiS1_S1_")) {
        std::fprintf(stderr, "contract_host_probe: the host library offers more than the contract\n");
        return 1;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "contract_host_probe: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<DllEntryFn>(dlsym(module, "DllMain"));
    auto classDesc = reinterpret_cast<LibClassDescFn>(dlsym(module, "LibClassDesc"));
    if (!entry || !classDesc || !entry(static_cast<HINSTANCE>(module), 1, nullptr) || !classDesc(0)) {
        std::fprintf(stderr, "contract_host_probe: the module does not start\n");
        return 1;
    }
    for (const std::string& line : contract_cases::EvaluatePerSample(*classDesc(0))) std::printf("%s\n", line.c_str());
    entry(static_cast<HINSTANCE>(module), 0, nullptr);
    dlclose(module);
    return 0;
}
