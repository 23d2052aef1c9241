/*
 * Runs the shared rule tests on the null backend, set only when no backend is chosen yet; tests
 * needing windows or boxes skip themselves.
 */
#include "platform_state.h"
#include "rules_backend.h"

namespace rules {
void Install() {
    if (!platform::P().backend) platform::P().backend = platform::CreateNullBackend();
}
bool HasBoxes() { return false; }
bool HasWindows() { return false; }
int RequestQuit() { return 0; }
void ForgetQuit() {}
}  // namespace rules
