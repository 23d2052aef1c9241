// What a box process is asked to show. It travels through a descriptor the
// program hands down, never on the command line, where every local user
// could read it with ps.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace posix {

struct BoxRequest {
    pid_t parent = 0;         // the program; the box does not start without it
    unsigned long owner = 0;  // the X window the box belongs to, 0: none
    bool error = false;       // the error icon, else the information icon
    std::string title;
    std::string text;
};

// The descriptor a box process reads its request from.
constexpr int kBoxRequestFd = 3;

std::string EncodeBoxRequest(const BoxRequest& request);
// False unless `bytes` is exactly one request of this version.
bool DecodeBoxRequest(std::string_view bytes, BoxRequest& request);

}  // namespace posix
