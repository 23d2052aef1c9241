// Log-off as the system delivers it: WM_ENDSESSION to the main form. The
// close path runs once, then the destructors, and the process ends with 143
// from inside the message, before the system would end it.
#include <cstdio>

#include "ExtCtrls.h"
#include "Forms.h"

namespace {
class TForma : public TForm {
public:
    explicit TForma(TComponent* Owner) : TForm(Owner) {
        OnClose = [](TObject*, TCloseAction& Action) {
            std::printf("OnClose\n");
            std::fflush(stdout);
            Action = caNone;  // refusing does not keep the session
        };
    }
    ~TForma() override {
        std::printf("destroyed\n");
        std::fflush(stdout);
    }
};
TForma* Forma = nullptr;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application->CreateForm(Forma);
    TTimer* timer = new TTimer(Forma);
    timer->SetInterval(20);
    timer->OnTimer = [](TObject*) {
        SendMessageW(Forma->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(Forma->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        // Not reached when the session end is honoured.
        std::printf("still running\n");
        Application->Terminate();
    };
    Application->Run();
    std::printf("the loop ended\n");
    return 0;
}
