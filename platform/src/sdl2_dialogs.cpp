// Modal boxes. SDL's box has its own event loop, which would stall ours, so it
// is shown by a forked child while this process runs a nested message loop:
// the windows keep painting and the timers keep ticking until the child ends.
#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "Dialogs.h"
#include "backend.h"
#include "sdl2_internal.h"

namespace {
TModalBoxHook& Hook() {
    static TModalBoxHook hook;
    return hook;
}

void ShowInChild(HWND owner, const std::string& text, const std::string& title, unsigned type) {
    // The child must not speak on the parent's X connection: point its
    // descriptor at /dev/null; SDL's box opens a connection of its own.
    const int xfd = backend::DisplayConnectionFd();
    backend::DetachChildFromDisplay();
    if (xfd >= 0) {
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) dup2(devnull, xfd);
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (type & MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    const SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                          IDOK, "OK"};
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = owner ? owner->sdl : nullptr;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = 1;
    data.buttons = &button;
    int pressed = 0;
    _exit(SDL_ShowMessageBox(&data, &pressed) == 0 ? 0 : 2);
}
}  // namespace

void SetModalBoxHook(TModalBoxHook hook) { Hook() = std::move(hook); }

int MessageBox(HWND owner, const std::string& text, const std::string& title, unsigned type) {
    if (Hook()) {
        Hook()(title, text);
        return IDOK;
    }
    if (!backend::VideoAvailable()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return IDOK;
    }
    std::fflush(nullptr);
    backend::PrepareWake();
    const pid_t child = fork();
    if (child == 0) ShowInChild(owner, text, title, type);
    if (child < 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return IDOK;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto status = std::make_shared<int>(0);
    std::thread waiter([child, done, status] {
        while (waitpid(child, status.get(), 0) < 0 && errno == EINTR) {
        }
        done->store(true);
        backend::WakeLoop();
    });
    backend::RunModalLoop([&done] { return done->load(); });
    waiter.join();
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return IDOK;
}

void ShowMessage(const std::string& text) {
    TForm* main = Application ? Application->MainForm() : nullptr;
    HWND owner = main && main->Visible() ? main->Handle() : nullptr;
    MessageBox(owner, text, Application ? Application->Title : "prozel", MB_OK);
}
