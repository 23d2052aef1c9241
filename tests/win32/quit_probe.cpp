// Quit requests from the console as the system delivers them, on a thread of
// their own, to a program whose close path never finishes:
//   quit_probe twice   Ctrl+C, then Ctrl+Break while OnClose runs: the
//                      second ends the process at once with 149;
//   quit_probe stuck   Ctrl+C alone: two seconds later the process is ended
//                      with 130.
// Either way a process still alive three graces after the first request
// says so and ends with 99: the grace was not kept.
#include <cstdio>
#include <cstring>
#include <thread>

#include "ExtCtrls.h"
#include "Forms.h"
#include "rules.h"
#include "win32_internal.h"

namespace {
bool twice = false;

void Request(DWORD type) {
    std::thread([type] { win32::OnConsoleControl(type); }).detach();
}

class TForma : public TForm {
public:
    explicit TForma(TComponent* Owner) : TForm(Owner) {
        OnClose = [](TObject*, TCloseAction&) {
            std::printf("OnClose\n");
            std::fflush(stdout);
            if (twice) Request(CTRL_BREAK_EVENT);
            for (;;) Sleep(1000);  // stuck, as in a driver or a load
        };
    }
};
TForma* Forma = nullptr;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command, int) {
    twice = command && std::strcmp(command, "twice") == 0;
    Application->CreateForm(Forma);
    TTimer* timer = new TTimer(Forma);
    timer->SetInterval(20);
    timer->OnTimer = [timer](TObject*) {
        timer->SetEnabled(false);
        std::thread([] {
            Sleep(3 * platform::kQuitGraceMs);
            std::printf("still running after three graces\n");
            std::fflush(stdout);
            ExitProcess(99);
        }).detach();
        Request(CTRL_C_EVENT);
    };
    Application->Run();
    std::printf("the loop ended\n");
    return 0;
}
