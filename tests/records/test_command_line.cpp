// The programs' command lines in the GNU form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/command_line.h"

namespace {

// args is taken by value because argv needs writable pointers into the strings, and the copies
// live until the call returns.
files::CommandLine read(std::vector<std::string> args) {
    std::vector<char*> argv = {const_cast<char*>("tidyup")};
    for (std::string& a : args) argv.push_back(a.data());
    // As in main, a null pointer ends argv and argc leaves it out, hence size() - 1 below.
    argv.push_back(nullptr);
    return files::read_command_line(static_cast<int>(argv.size() - 1), argv.data(),
                                    {{"dry-run", 'n'}, {"verbose", 'v'}, {"check"}});
}

TEST(CommandLine, OptionsAnywhereAndOperandsInOrder) {
    struct Case {
        std::vector<std::string> args;
        // Options are reported by long name in the order given, even when typed as letters: -nv
        // gives dry-run, verbose. Reading stops at the first error and keeps what came before it,
        // so -n --chek -v yields dry-run alone. check has no letter, which is why the c in -nc is
        // refused.
        std::vector<std::string> options, operands;
        std::string error;
    } cases[] = {
        {{}, {}, {}, ""},
        {{"-nv"}, {"dry-run", "verbose"}, {}, ""},
        {{"DIR", "--verbose", "-n"}, {"verbose", "dry-run"}, {"DIR"}, ""},
        {{"-", "--", "-n", "--check"}, {}, {"-", "-n", "--check"}, ""},
        {{"--check", "a", "b"}, {"check"}, {"a", "b"}, ""},
        {{"-n", "--chek", "-v"}, {"dry-run"}, {}, "unrecognized option '--chek'"},
        {{"--chek=1"}, {}, {}, "unrecognized option '--chek=1'"},
        {{"--check="}, {}, {}, "option '--check' doesn't allow an argument"},
        {{"-nc"}, {"dry-run"}, {}, "invalid option -- 'c'"},
        {{"--dry"}, {}, {}, "unrecognized option '--dry'"},  // no abbreviations
        {{"---n"}, {}, {}, "unrecognized option '---n'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const files::CommandLine line = read(c.args);
        EXPECT_EQ(line.options, c.options);
        EXPECT_EQ(line.operands, c.operands);
        EXPECT_EQ(line.error, c.error);
    }
}

}  // namespace
