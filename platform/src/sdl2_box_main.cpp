// prozel-box: shows one box for a program linked with the platform library,
// in a process of its own so that SDL's box loop does not stall the
// program's. The program starts it as the leader of a new process group and
// hands it the request on descriptor 3; it has no arguments, and a process
// started any other way shows nothing. Exit status 0: the user closed the
// box; anything else: it was not shown.
#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "posix_box_request.h"

namespace {

enum Status { kClosed = 0, kNotShown = 2, kParentGone = 3, kBadRequest = 4 };

// Set once the request is known to come from the parent that made this
// process the leader of a group of its own.
volatile sig_atomic_t leadsBoxGroup = 0;

// SDL's X11 box shows itself from a child it forks, which no parent-death
// signal reaches; so the whole group ends with this process, but only a
// group it was started to lead.
void EndGroup(int) {
    if (leadsBoxGroup) kill(0, SIGKILL);
    _exit(kParentGone);
}

bool ReadRequest(posix::BoxRequest& request) {
    constexpr std::size_t kMax = 1 << 20;
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = read(posix::kBoxRequestFd, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<std::size_t>(n));
            if (bytes.size() > kMax) return false;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return false;
        }
    }
    close(posix::kBoxRequestFd);
    return posix::DecodeBoxRequest(bytes, request);
}

}  // namespace

int main() {
    struct sigaction sa {};
    sa.sa_handler = EndGroup;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // The box must not outlive the program that asked for it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    posix::BoxRequest r;
    if (!ReadRequest(r)) {
        std::fprintf(stderr, "prozel-box: shows the boxes of programs linked with Prozel, which start it\n");
        _exit(kBadRequest);
    }
    if (getppid() != r.parent) EndGroup(0);
    leadsBoxGroup = getpgrp() == getpid();

    // The owner is another process's window; SDL knows it as a foreign one
    // and makes the box transient for it.
    SDL_Window* owner = nullptr;
    if (r.owner != 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) == 0) owner = SDL_CreateWindowFrom(reinterpret_cast<const void*>(r.owner));
    }
    const SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                              SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                          1, "OK"};
    SDL_MessageBoxData data{};
    data.flags = r.error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.title = r.title.c_str();
    data.message = r.text.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    data.window = owner;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "prozel: cannot show a box: %s\n", SDL_GetError());
        _exit(kNotShown);
    }
    // No exit handlers: SDL's and the X connection's teardown are the
    // kernel's, and a box leaves no trace.
    _exit(kClosed);
}
