// A program's arguments are its own: none of them turns a program linked
// with the library into anything else, and none harms the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "xharness.h"

namespace {
using namespace std::chrono_literals;

TEST(Arguments, EveryOneReachesTheProgramAndNothingIsKilled) {
    // Run from a shell that reports afterwards: a program that killed its
    // process group would take the shell with it. "$$" is the shell's pid,
    // the program's parent.
    const std::vector<std::vector<std::string>> cases = {
        {"--prozel-box", "1", "x"},
        {"--prozel-box", "$$", "x", "y", "z", "w"},
        {"--prozel-box"},
        {"x", "--prozel-box", "1", "x"},
    };
    for (const auto& args : cases) {
        std::string script = "echo \"shell $$\"; \"$0\"";
        for (const std::string& a : args) script += " " + (a == "$$" ? a : "'" + a + "'");
        script += "; echo \"status $?\"";
        SCOPED_TRACE(script);
        xh::Process p = xh::Spawn("/bin/sh", {"-c", script, ARGUMENTY}, {}, {{"DISPLAY", xh::UnsetEnv}});
        const auto code = p.WaitExit(30s);
        ASSERT_TRUE(code) << "the shell did not end";
        EXPECT_EQ(*code, 0) << p.Stderr();
        const std::string out = p.Stdout();
        const std::string shell = out.substr(0, out.find('\n') + 1);
        std::string expected = shell;
        for (const std::string& a : args)
            expected += "argument: " + (a == "$$" ? shell.substr(6, shell.size() - 7) : a) + "\n";
        EXPECT_EQ(out, expected + "status 0\n");
    }
}

TEST(Arguments, TheDemoTakesTheFormerBoxMarkerAsAnUnknownOption) {
    xh::Process p =
        xh::Spawn("/bin/sh", {"-c", "\"$0\" --prozel-box $$ x; echo \"status $?\"", PROZEL_DEMO}, {},
                  {{"DISPLAY", xh::UnsetEnv}, {"LANG", "C"}, {"LC_ALL", xh::UnsetEnv}, {"LC_MESSAGES", xh::UnsetEnv}});
    ASSERT_TRUE(p.WaitExit(30s));
    EXPECT_EQ(p.Stdout(), "status 2\n");
    EXPECT_NE(p.Stderr().find("unknown option --prozel-box"), std::string::npos) << p.Stderr();
}

}  // namespace
