/*
 * Runs the shared rule tests on one fake backend, kept from the first Install, which must precede
 * RequestQuit and ForgetQuit.
 */
#include "fake_backend.h"
#include "rules_backend.h"

namespace rules {
namespace {
FakeBackend* fake = nullptr;
}
void Install() {
    if (!fake) fake = &InstallFake();
}
bool HasBoxes() { return true; }
bool HasWindows() { return true; }
int RequestQuit() {
    fake->quit = 128 + 15;
    return 128 + 15;
}
void ForgetQuit() { fake->quit = 0; }
}  // namespace rules
