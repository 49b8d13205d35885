/*
 * Checks the raw argument words against the command tree before CLI11 parses them, so an unknown
 * command or option gets a message listing the valid names. CheckCommandLine walks the words,
 * descending into a subcommand at each command name. Long options are checked against the current
 * command and all its ancestors. It also fails when the walk ends at a command that still needs a
 * subcommand, unless help was requested.
 */
#include "apps/tintora/command_line_check.h"

#include <algorithm>

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"

namespace tintora_cli {

namespace {

std::vector<std::string> CommandNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::App* sub : command.get_subcommands({})) names.push_back(sub->get_name());
    return names;
}

bool HasCommands(const CLI::App& command) { return !command.get_subcommands({}).empty(); }

// Options of `command` and of the commands above it: options fall through to
// the command that defines them.
std::vector<std::string> LongOptions(const CLI::App& command) {
    // Walks from `command` up to the root, keeping the first occurrence of each name and skipping
    // options that have no long name. Only each option's first long name is listed.
    std::vector<std::string> names;
    for (const CLI::App* level = &command; level; level = level->get_parent())
        for (const CLI::Option* option : level->get_options())
            if (!option->get_lnames().empty()) {
                const std::string name = "--" + option->get_lnames().front();
                if (std::ranges::find(names, name) == names.end()) names.push_back(name);
            }
    return names;
}

// Prepends each level's name while walking up, giving a root-first path such as "tintora scene
// set".
std::string CommandPath(const CLI::App& command) {
    std::string path;
    for (const CLI::App* level = &command; level; level = level->get_parent())
        path = level->get_name() + (path.empty() ? "" : " " + path);
    return path;
}

void CheckOption(const CLI::App& command, const std::string& word) {
    // Strips an attached value: "--frame=12" is checked as "--frame".
    const std::string name = word.substr(0, word.find('='));
    const std::vector<std::string> options = LongOptions(command);
    if (std::ranges::find(options, name) != options.end()) return;
    std::string message = UnknownNameMessage("option", name, options);
    // Finds the end of the message's first double-quoted text (just past its second '"') and
    // inserts " for " and the command path there.
    const std::size_t afterName = message.find('"', message.find('"') + 1) + 1;
    message.insert(afterName, " for " + CommandPath(command));
    throw UsageError(message);
}

}  // namespace

void CheckCommandLine(const CLI::App& app, const std::vector<std::string>& args) {
    const CLI::App* current = &app;
    bool help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // "--" ends the check; every word after it is an operand.
        if (word == "--") break;
        if (word == "-h" || word == "--help") help = true;
        if (word.starts_with("--")) {
            CheckOption(*current, word);
            // Only the separate form "--plugins DIR" skips the next word; in "--plugins=DIR" the
            // value is already part of the word.
            if (word == "--plugins") ++i;  // its value may look like anything
            continue;
        }
        // Short options are not checked. Under a command with no subcommands, every other word
        // (files, NAME=VALUE pairs, option values) is passed on to CLI11.
        if (word.starts_with("-") || !HasCommands(*current)) continue;
        const std::vector<std::string> names = CommandNames(*current);
        if (std::ranges::find(names, word) == names.end()) throw UsageError(UnknownNameMessage("command", word, names));
        current = current->get_subcommand(word);
    }
    // Ending on a command that has subcommands, such as plain "tintora scene", is a usage error
    // listing them, unless -h or --help appeared anywhere.
    if (HasCommands(*current) && !help) {
        std::string list;
        for (const std::string& name : CommandNames(*current)) list += (list.empty() ? "" : ", ") + name;
        throw UsageError("missing command; commands: " + list);
    }
}

}  // namespace tintora_cli
