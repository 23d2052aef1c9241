// A program with the platform's entry: prints what its WinMain receives, so
// that the test can compare it with the command line it was started with.
#include <cstdio>

#include "Forms.h"

namespace {
// Destroyed by the entry after WinMain returns, while the platform is up.
struct TProbe : TComponent {
    explicit TProbe(TComponent* Owner) : TComponent(Owner) {}
    ~TProbe() override {
        std::printf("destroyed\n");
        std::fflush(stdout);
    }
};
}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int) {
    new TProbe(Application);
    std::printf("instance %s, previous %s, arguments [%s]\n", hInstance == GetModuleHandleW(nullptr) ? "ok" : "wrong",
                hPrevInstance ? "set" : "null", lpCmdLine);
    std::fflush(stdout);
    return 0;
}
