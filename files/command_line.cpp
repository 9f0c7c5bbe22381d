/*
 * Sorts program arguments into options and operands and builds the usage and version texts. Both
 * spellings of an option are looked up in the caller's table and stored under the long name, so
 * callers test one form. Reading stops at the first wrong option, leaving what was gathered before
 * it in the result, so the error has to be checked first.
 */
#include "files/command_line.h"

#include "files/printable.h"

namespace files {

namespace {

// A nonzero short_name selects the search by letter, otherwise long_name is compared. The pointer
// refers into the caller's list and is valid only as long as that list.
const OptionName* find(std::initializer_list<OptionName> known, std::string_view long_name,
                       char short_name) {
    for (const OptionName& option : known)
        if (short_name ? option.short_name == short_name : option.long_name == long_name)
            return &option;
    return nullptr;
}

}  // namespace

CommandLine read_command_line(int argc, char** argv, std::initializer_list<OptionName> known) {
    CommandLine line;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // "-" alone is an operand, as it is for the GNU tools.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            line.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg[1] == '-') {
            const std::string_view given = arg.substr(2);
            const std::size_t equals = given.find('=');
            // For "--dry-run=5" the name looked up is "dry-run"; without an equals sign, npos
            // makes substr take everything. An unknown name is therefore reported before an
            // unwanted value.
            const OptionName* option = find(known, given.substr(0, equals), 0);
            if (!option) {
                line.error = "unrecognized option '" + std::string(arg) + "'";
                return line;
            }
            if (equals != std::string_view::npos) {
                line.error =
                    "option '--" + std::string(option->long_name) + "' doesn't allow an argument";
                return line;
            }
            line.options.emplace_back(option->long_name);
            continue;
        }
        // In "-nx" with only n known, n is already stored when x sets the error.
        for (const char c : arg.substr(1)) {
            const OptionName* option = find(known, {}, c);
            if (!option) {
                line.error = std::string("invalid option -- '") + c + "'";
                return line;
            }
            line.options.emplace_back(option->long_name);
        }
    }
    return line;
}

std::string usage_error_text(std::string_view program, const std::string& message) {
    const std::string name(program);
    return name + ": " + printable(message) + "\nTry '" + name + " --help' for more information.\n";
}

std::string version_text(std::string_view program) {
    return std::string(program) + " (Orvane companion programs) " ORVANE_VERSION
                                  "\n" ORVANE_COPYRIGHT "\nLicense: MIT\n";
}

}  // namespace files
