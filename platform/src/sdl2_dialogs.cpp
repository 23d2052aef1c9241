// Boxes on SDL2. SDL's box has an event loop of its own, which would stall
// ours, so it runs in a process of its own while this one runs the shared
// nested loop (RunModal): the windows keep painting and the timers keep
// ticking until the box process ends.
#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Dialogs.h"
#include "posix_box.h"
#include "rules.h"
#include "sdl2_internal.h"

namespace {
// An argument may hold at most 128 KiB; a longer text is cut at a
// character boundary.
std::string FitForArgument(const std::string& text) {
    constexpr std::size_t kMax = 64 * 1024;
    if (text.size() <= kMax) return text;
    std::size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}
}  // namespace

namespace sdl2 {

platform::BoxOutcome Sdl2Backend::ShowBox(HWND owner, const std::string& title, const std::string& text,
                                          unsigned type) {
    const unsigned long ownerId = owner ? X11WindowId(static_cast<Sdl2Window*>(owner)->sdl) : 0;
    const pid_t pid = posix::SpawnBoxProcess(
        {(type & MB_ICONERROR) ? "error" : "information", title, FitForArgument(text), std::to_string(ownerId)});
    if (pid < 0) return platform::BoxOutcome::NotShown;
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto status = std::make_shared<int>(0);
    std::thread waiter([this, pid, done, status] {
        while (waitpid(pid, status.get(), 0) < 0 && errno == EINTR) {
        }
        done->store(true);
        Wake();
    });
    auto finish = [&] {
        if (!done->load()) kill(-pid, SIGKILL);
        waiter.join();
    };
    try {
        platform::RunModal([&done] { return done->load(); });
    } catch (...) {
        finish();
        throw;
    }
    const bool closedByUser = done->load();
    finish();
    if (!closedByUser) return platform::BoxOutcome::Cancelled;
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? platform::BoxOutcome::Closed
                                                           : platform::BoxOutcome::NotShown;
}

int RunBoxProcess(int argc, char** argv) {
    if (argc < 4) return 2;
    // The owner is another process's window; SDL knows it as a foreign one,
    // and makes the box transient for it.
    SDL_Window* owner = nullptr;
    const unsigned long ownerId = std::strtoul(argv[3], nullptr, 10);
    if (ownerId != 0) {
        // The box process's quit signal ends its group (posix_box.cpp).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO) == 0) owner = SDL_CreateWindowFrom(reinterpret_cast<const void*>(ownerId));
    }
    const SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                              SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                          IDOK, "OK"};
    SDL_MessageBoxData data{};
    data.flags = std::strcmp(argv[0], "error") == 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.title = argv[1];
    data.message = argv[2];
    data.numbuttons = 1;
    data.buttons = &button;
    data.window = owner;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        platform::ErrorLine("the box cannot be shown: %s", SDL_GetError());
        return 2;
    }
    return 0;
}

}  // namespace sdl2
