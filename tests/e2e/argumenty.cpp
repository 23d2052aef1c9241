// A program linked with the library that does nothing but print the
// arguments it was given, one a line, and end with status 0.
#include <cstdio>
#include <string>

#include "CommandLine.h"

int WinMain(void*, void*, char* lpCmdLine, int) {
    for (const std::string& arg : CommandLineToArgs(lpCmdLine)) std::printf("argument: %s\n", arg.c_str());
    return 0;
}
