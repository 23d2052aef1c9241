#include "platform_state.h"

#include "Forms.h"

namespace platform {

State& P() {
    // Reachable for ever: neither a leak nor destroyed before the forms.
    static State* state = new State;
    return *state;
}

Backend& B() {
    State& p = P();
    if (!p.backend) {
#ifdef _WIN32
        p.backend = CreateWin32Backend();
#else
        // SDL2 when there is a display, else no window system at all.
        p.backend = CreateSdl2Backend();
        if (!p.backend) p.backend = CreateNullBackend();
#endif
    }
    return *p.backend;
}

void ForgetLoop() {
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();
    Application->ExitCode = 0;
    State& p = P();
    p.quitStatus = 0;
    p.quitClosing = false;
    p.mainClosing = 0;
}

}  // namespace platform
