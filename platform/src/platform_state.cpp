#include "platform_state.h"

namespace platform {

State& P() {
    // Reachable for ever: neither a leak nor destroyed before the forms.
    static State* state = new State;
    return *state;
}

Backend& B() {
    State& p = P();
    if (!p.backend) {
        p.backend = CreateSdl2Backend();
        if (!p.backend) p.backend = CreateNullBackend();
    }
    return *p.backend;
}

}  // namespace platform
