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

namespace sdl2 {

platform::BoxOutcome Sdl2Backend::ShowBox(HWND owner, const std::string& title, const std::string& text,
                                          unsigned type) {
    posix::BoxRequest request;
    request.parent = getpid();
    request.owner = owner ? X11WindowId(static_cast<Sdl2Window*>(owner)->sdl) : 0;
    request.error = (type & MB_ICONERROR) != 0;
    request.title = title;
    request.text = text;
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
