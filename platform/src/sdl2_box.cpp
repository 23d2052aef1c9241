// Boxes on SDL2. SDL's box has an event loop of its own, which would stall
// ours, so it runs in a process of its own (posix_box.h) while this one runs
// the shared nested loop: the windows keep painting and the timers keep
// ticking until the box process ends.
#include <unistd.h>

#include <string>

#include "Dialogs.h"
#include "posix_box.h"
#include "rules.h"
#include "sdl2_internal.h"

namespace {
// A longer text is cut at a character boundary: a box is no place for it.
std::string FitForBox(const std::string& text) {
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
    posix::BoxRequest request;
    request.parent = getpid();
    request.owner = owner ? X11WindowId(static_cast<Sdl2Window*>(owner)->sdl) : 0;
    request.error = (type & MB_ICONERROR) != 0;
    request.title = title;
    request.text = FitForBox(text);
    // Whatever ends this function, the box and its group end with `box`.
    auto box = posix::BoxProcess::Start(request, [this] { Wake(); });
    if (!box) return platform::BoxOutcome::NotShown;
    platform::RunModal([&box] { return box->Ended(); });
    if (!box->Ended()) {
        box->End();
        box->Finish();
        return platform::BoxOutcome::Cancelled;
    }
    return box->Finish() ? platform::BoxOutcome::Closed : platform::BoxOutcome::NotShown;
}

}  // namespace sdl2
