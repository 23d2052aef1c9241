// A program with the platform's entry: prints what its WinMain receives and
// the decimal separator the entry's locale gives, so that the test can
// compare them with the command line and the locale it was started with.
#include <clocale>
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
    std::printf("instance %s, previous %s, decimal '%s', arguments [%s]\n",
                hInstance == GetModuleHandleW(nullptr) ? "ok" : "wrong", hPrevInstance ? "set" : "null",
                std::localeconv()->decimal_point, lpCmdLine);
    std::fflush(stdout);
    return 0;
}
