// The entry alone: the library's main calls this WinMain with the command
// line after the program's name, and returns its result.
#include <Prozel/CommandLine.h>
#include <Prozel/Forms.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    std::string joined;
    for (const std::string& arg : CommandLineToArgs(lpCmdLine)) joined += "[" + arg + "]";
    std::printf("%s\n", joined.c_str());
    return 7;
}
