// What the Linux build's Wine tests read from their environment.
#pragma once

#include <cstdlib>
#include <string>

// The variable's value, or `fallback` where it is unset or empty: the
// Windows cross build's folder is PROZEL_WIN_BUILD (test.sh's Wine stage
// sets it) or the one this build was configured with.
inline std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}
