// Quit requests from the console as the system delivers them, on a thread of
// their own:
//   quit_probe twice   Ctrl+C, then Ctrl+Break while OnClose is stuck: the
//                      second ends the process at once with 149;
//   quit_probe stuck   Ctrl+C alone while the program is stuck outside
//                      OnClose: two seconds later the process is ended with
//                      130;
//   quit_probe saves   Ctrl+C delivered twice at once, one request: OnClose
//                      takes 3 s, past the two seconds, and the program ends
//                      as it would, with 130.
// In every mode a process still alive three graces after the first request
// says so and ends with 99: the grace was not kept.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ExtCtrls.h"
#include "Forms.h"
#include "quit_request.h"
#include "rules.h"
#include "win32_internal.h"

namespace {
std::string mode;

void Request(DWORD type) {
    std::thread([type] { win32::OnConsoleControl(type); }).detach();
}

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class TForma : public TForm {
public:
    explicit TForma(TComponent* Owner) : TForm(Owner) {
        OnClose = [](TObject*, TCloseAction&) {
            Say("OnClose");
            if (mode == "saves") {
                Sleep(3000);
                Say("saved");
                return;
            }
            Request(CTRL_BREAK_EVENT);
            for (;;) Sleep(1000);  // stuck, as in a driver or a load
        };
    }
};
TForma* Forma = nullptr;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command, int) {
    mode = command ? command : "";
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
        if (mode == "saves") Request(CTRL_C_EVENT);
        if (mode == "stuck") {
            Say("stuck");
            for (;;) Sleep(1000);
        }
    };
    Application->Run();
    Say("the loop ended");
    return 0;
}
