// The form library alone, with a main of its own: a timer ticks on the
// message loop until it ends the loop.
#include <Prozel/ExtCtrls.h>
#include <Prozel/Forms.h>

#include <cstdio>

int main() {
    Application->Initialize();
    int ticks = 0;
    {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            if (++ticks == 5) Application->Terminate();
        };
        timer.SetEnabled(true);
        while (Application->HandleMessage()) {
        }
    }
    std::printf("%d ticks\n", ticks);
    return ticks == 5 ? 0 : 1;
}
