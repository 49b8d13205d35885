// tintora: the command line of the Tintora colour-correction texture.
// Exit codes: 0 success, 1 the work failed, 2 a usage error.

#include <iostream>

#include "apps/tintora/command_line_check.h"
#include "apps/tintora/commands.h"
#include "apps/tintora/errors.h"
#include "apps/tintora/printable.h"
#include "studio/core/exit_signals.h"

namespace tintora_cli {

namespace {

// Help ends with its examples; a final newline keeps the prompt off them.
void EndFootersWithNewline(CLI::App& app) {
    // Recurses through every subcommand, including those nested under `scene`.
    if (!app.get_footer().empty()) app.footer(app.get_footer() + "\n");
    for (CLI::App* command : app.get_subcommands({})) EndFootersWithNewline(*command);
}

// Builds the whole command tree, checks the words, then parses. Command callbacks run inside
// app.parse, so errors thrown by a command's work reach the catch blocks below.
int Run(int argc, char** argv) {
    CLI::App app("tintora: colour-correct colours, images and scenes with the Tintora texture", "tintora");
    // fallthrough lets a subcommand accept an option defined on the app, which is why LongOptions
    // also looks at parent commands.
    app.fallthrough();  // --plugins may follow the command too
    app.require_subcommand(1);
    GlobalOptions global;
    // The validator returns an empty string to accept a value and a message to refuse it, so only
    // an empty folder is rejected here.
    app.add_option("--plugins", global.plugins,
                   "Folder of plug-in modules (default: TINTORA_PLUGIN_PATH, else plugins beside bin/)")
        ->type_name("DIR")
        ->check(CLI::Validator(
            [](const std::string& folder) { return folder.empty() ? std::string("needs a folder") : std::string(); },
            "DIR"));
    app.footer(
        "Exit codes: 0 success, 1 the work failed, 2 a usage error.\n\n"
        "Examples:\n"
        "  tintora info\n"
        "  tintora eval --color 1,1,1 --set invert=on\n"
        "  tintora apply photo.png shifted.png --set hue_offset=90\n"
        "  tintora scene new look.tnts --set sat_gain=150\n"
        "  tintora render look.tnts look.png --size 256x256\n"
        "  tintora export-lut look.tnts look.cube --size 65\n"
        "Run tintora COMMAND --help for a command's options.");
    AddInfoCommand(app, global);
    AddEvalCommand(app, global);
    AddApplyCommand(app, global);
    AddRenderCommand(app, global);
    AddSceneCommand(app, global);
    AddExportLutCommand(app, global);
    // Called after every command has been added, so every footer gets its newline.
    EndFootersWithNewline(app);

    try {
        // argv[0] is left out of the check. Running the check before parse lets unknown names get
        // this program's message instead of CLI11's.
        CheckCommandLine(app, std::vector<std::string>(argv + 1, argv + argc));
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tintora: " << MessageLine(error.what()) << " (see tintora --help)\n";
        return EXIT_USAGE;
    } catch (const UsageError& error) {
        std::cerr << "tintora: " << MessageLine(error.what()) << '\n';
        return EXIT_USAGE;
    } catch (const WorkError& error) {
        std::cerr << "tintora: " << MessageLine(error.what()) << '\n';
        return EXIT_WORK_FAILED;
    } catch (const std::exception& error) {
        std::cerr << "tintora: " << MessageLine(error.what()) << '\n';
        return EXIT_WORK_FAILED;
    }
    return 0;
}

}  // namespace

}  // namespace tintora_cli

int main(int argc, char** argv) {
    // Signal handlers are installed before any command runs.
    studio::InstallExitSignalHandlers();
    return tintora_cli::Run(argc, argv);
}
