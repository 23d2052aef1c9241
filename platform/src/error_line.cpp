#include "error_line.h"

#include <cstdarg>
#include <cstdio>

namespace platform {

void ErrorLine(const char* format, ...) {
    std::fputs("prozel: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void BoxToStandardError(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace platform
