// The programs' command lines, in the GNU form: long options (--dry-run) and short ones (-n,
// also grouped as -nv) anywhere among the operands, "--" ending the options; a wrong one is
// told as GNU tools tell it, with a pointer to --help; and the text of --version.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace files {

struct OptionName {
    std::string_view long_name;  // without its dashes: "dry-run"
    char short_name = 0;         // 0 when it has none
};

struct CommandLine {
    std::vector<std::string> options;  // the long name of each option given, in their order
    std::vector<std::string> operands;
    // The first wrong option ("unrecognized option '--chek'", "invalid option -- 'x'"), or
    // empty; nothing after it is read.
    std::string error;
};

// Reads argv[1] to argv[argc - 1]. None of the options takes a value.
CommandLine read_command_line(int argc, char** argv, std::initializer_list<OptionName> known);

// A usage error as told on stderr: "PROGRAM: MESSAGE" (control bytes escaped), then
// "Try 'PROGRAM --help' for more information.", each a line.
std::string usage_error_text(std::string_view program, const std::string& message);

// The text of --version: "PROGRAM (Orvane companion programs) VERSION", the copyright line
// of the licence and "License: MIT", one a line.
std::string version_text(std::string_view program);

}  // namespace files
