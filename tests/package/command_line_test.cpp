// The command line WinMain receives: joined from the process's arguments and
// split back by the program, by the platform's quoting rules.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {
using Args = std::vector<std::string>;

struct Split {
    const char* line;
    Args args;
};

void PrintTo(const Split& s, std::ostream* os) { *os << s.line; }

// Lines as the platform's documentation spells its rules out.
class CommandLineSplit : public testing::TestWithParam<Split> {};

TEST_P(CommandLineSplit, GivesTheArguments) { EXPECT_EQ(CommandLineToArgs(GetParam().line), GetParam().args); }

INSTANTIATE_TEST_SUITE_P(Rules, CommandLineSplit,
                         testing::Values(Split{"", {}}, Split{"   \t ", {}}, Split{"folder", {"folder"}},
                                         Split{"  a\tb  c ", {"a", "b", "c"}}, Split{"\"a b\" c", {"a b", "c"}},
                                         Split{"\"\"", {""}}, Split{"a\"b c\"d", {"ab cd"}},
                                         Split{"a\\\\b", {"a\\\\b"}},         // backslashes without a quote are literal
                                         Split{"a\\\"b", {"a\"b"}},           // 2n+1 backslashes and a quote
                                         Split{"\"a\\\\\" b", {"a\\", "b"}},  // 2n backslashes close the quote
                                         Split{"a\\\\\\\"b", {"a\\\"b"}},     // three backslashes and a quote
                                         Split{"\"a\"\"b\"", {"a\"b"}},       // two quotes inside a quoted part
                                         Split{"\"open to the end", {"open to the end"}},
                                         Split{"C:\\dir\\ x", {"C:\\dir\\", "x"}}),
                         [](const testing::TestParamInfo<Split>& info) { return "Line" + std::to_string(info.index); });

TEST(CommandLine, NullHasNoArguments) { EXPECT_TRUE(CommandLineToArgs(nullptr).empty()); }

// Whatever the process was given comes back unchanged.
TEST(CommandLine, JoiningAndSplittingGiveTheSameArguments) {
    const std::vector<Args> cases = {
        {},
        {"folder"},
        {"two words"},
        {""},
        {"", "", "x"},
        {"tab\there", "new\nline", "v\vtab"},
        {"quote\"in", "\"", "\"\""},
        {"trailing\\", "dir with space\\", "\\\\server\\share"},
        {"back\\\"quote", "\\\"", "\\\\\""},
        {"--help", "-", "--", "zażółć gęślą jaźń"},
    };
    for (const Args& args : cases) {
        const std::string line = ArgsToCommandLine(args);
        EXPECT_EQ(CommandLineToArgs(line.c_str()), args) << line;
    }
}

TEST(CommandLine, PlainArgumentsStayAsTheyAre) {
    EXPECT_EQ(ArgsToCommandLine({"a", "b\\c", "/tmp/x"}), "a b\\c /tmp/x");
    EXPECT_EQ(ArgsToCommandLine({"a b"}), "\"a b\"");
    EXPECT_EQ(ArgsToCommandLine({"a\\ b\\"}), "\"a\\ b\\\\\"");
}
}  // namespace
