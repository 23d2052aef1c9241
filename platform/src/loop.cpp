// The message loop as the form library runs it: one message or one due tick
// at a time, on the one GUI thread, and nothing more once the loop has
// ended. Backends pump; every rule of what a message or a tick does is here.
#include <algorithm>
#include <exception>

#include "ExtCtrls.h"
#include "Forms.h"
#include "platform_state.h"
#include "quit_request.h"
#include "rules.h"

namespace platform {
namespace {

bool Ended() { return Application->Terminated(); }

// A quit request ends the program through the close path the close button
// takes, once, outside any box: the box it interrupts is ended first.
void HonourQuitRequest() {
    if (QuitRequested() && !P().boxOpen) QuitNow(P().quitStatus);
}

// Shows what a handler threw; what showing it throws (a box hook, say) is
// written out instead, and the loop goes on.
void Show(const std::string& text) noexcept {
    try {
        Exception e(text);
        Application->ShowException(&e);
    } catch (std::exception& failed) {
        ErrorLine("%s (and showing it failed: %s)", text.c_str(), failed.what());
    } catch (...) {
        ErrorLine("%s (and showing it failed)", text.c_str());
    }
}

}  // namespace

bool QuitRequested() {
    State& p = P();
    if (!p.quitStatus) {
        p.quitStatus = B().TakeQuitRequest();
        if (p.quitStatus && p.boxOpen) B().EndBox();
    }
    return p.quitStatus != 0;
}

void Guarded(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

bool IsInput(unsigned msg) {
    switch (msg) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_DEADCHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_SYSDEADCHAR:
        case WM_UNICHAR:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK:
        case WM_MOUSEHWHEEL:
        // A window with a box open cannot be closed either.
        case WM_CLOSE: return true;
        default: return false;
    }
}

bool Deliver(HWND window, TForm* form, TMessage& m) {
    if (!form) form = Application->MainForm();
    if (!form || Ended()) return false;
    if (P().boxOpen && IsInput(m.Msg)) return false;
    if (m.Msg == WM_SIZE && window) {
        // A window grown past what the backend can render is shrunk back
        // before any frame is drawn at that size.
        const int w = LOWORD(static_cast<std::uintptr_t>(m.LParam));
        const int h = HIWORD(static_cast<std::uintptr_t>(m.LParam));
        int maxW = 0, maxH = 0;
        if (B().MaximumClientSize(window, maxW, maxH) && (w > maxW || h > maxH)) {
            B().SetClientSize(window, std::min(w, maxW), std::min(h, maxH));
            return false;
        }
    }
    Guarded([&] { form->WndProc(m); });
    return true;
}

bool Turns::HandOver(const std::function<bool()>& message, const std::function<bool()>& tick) {
    const bool messageFirst = FTickedLast;
    FTickedLast = false;
    if (messageFirst && message()) return true;
    if (tick()) return FTickedLast = true;
    return !messageFirst && message();
}

void DeliverTick(TTimer* timer) {
    if (Ended() || !P().running.contains(timer)) return;
    Guarded([timer] { timer->Tick(); });
}

void RunModal(const std::function<bool()>& done) {
    State& p = P();
    while (!done()) {
        HonourQuitRequest();
        if (p.quitStatus || Ended()) return;
        B().Pump(-1);
    }
}

namespace {
// The quit request has had its close: the loop ends with its status.
void EndForQuit() {
    State& p = P();
    p.quitClosing = true;
    Application->ExitCode = p.quitStatus;
    Application->Terminate();
}
}  // namespace

// While OnClose runs, a quit request's time limit does not end the process.
MainFormClosing::MainFormClosing() {
    if (++P().mainClosing == 1) NoteOnCloseRunning(true);
}

MainFormClosing::~MainFormClosing() {
    State& p = P();
    if (--p.mainClosing > 0) return;
    NoteOnCloseRunning(false);
    if (QuitRequested()) EndForQuit();
}

void QuitNow(int status) {
    State& p = P();
    if (p.quitClosing) return;
    p.quitStatus = status;
    // The close that runs now answers it once it has finished; a main form
    // still being made takes its close once it is.
    if (p.mainClosing > 0 || (!Application->MainForm() && p.mainFormToBe)) return;
    p.quitClosing = true;
    if (TForm* main = Application->MainForm()) Guarded([main] { main->Close(); });
    Application->ExitCode = status;
    Application->Terminate();
}

void WindowLost(HWND, TForm* form) {
    TForm* main = Application->MainForm() ? Application->MainForm() : P().mainFormToBe;
    if (!form) form = main;
    ErrorLine("%s was destroyed by another program", form == main ? "the main window" : "a window");
    if (form != main) {
        if (form) Guarded([form] { form->Close(); });
        return;
    }
    State& p = P();
    if (!p.quitStatus) p.quitStatus = 1;
    // An open box ends first; the loop then takes the quit path.
    if (p.boxOpen)
        B().EndBox();
    else
        QuitNow(p.quitStatus);
}

void QuitPosted(int exitCode) {
    if (Ended()) return;
    if (exitCode != 0) Application->ExitCode = exitCode;
    Application->Terminate();
}

void NothingCanArrive() { Application->Terminate(); }

int FinishProcess(int result) {
    Application->DestroyComponents();
    return Application->ExitCode != 0 ? Application->ExitCode : result;
}

}  // namespace platform

// TApplication's loop

void TApplication::Terminate() {
    const bool first = !FTerminated;
    FTerminated = true;
    if (first && platform::P().boxOpen) platform::B().EndBox();
}

bool TApplication::HandleMessage() {
    platform::HonourQuitRequest();
    if (!FTerminated) platform::B().Pump(-1);
    return !FTerminated;
}

void TApplication::ProcessMessages() {
    platform::HonourQuitRequest();
    while (!FTerminated && platform::B().Pump(0)) {
    }
}

void TApplication::Run() {
    if (!FMainForm) return;
    FMainForm->Show();
    if (!FMainForm->HandleAllocated()) {
        platform::ErrorLine("the main window cannot be shown");
        ExitCode = 1;
        return;
    }
    while (!FTerminated) HandleMessage();
}

void TApplication::HandleException(TObject*) noexcept {
    if (!std::current_exception()) return;
    try {
        throw;
    } catch (Exception& e) {
        platform::Show(e.Message);
    } catch (std::exception& e) {
        platform::Show(e.what());
    } catch (...) {
        platform::Show("");
    }
}
