#include "run_program.h"

namespace cli_test {

RunResult RunTintora(const std::vector<std::string>& args, const EnvChanges& env) {
    return test_support::RunProgram(TINTORA_PROGRAM, args, env);
}

}  // namespace cli_test
