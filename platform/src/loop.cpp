// The message loop: window messages and due timer ticks, one at a time, on
// the one GUI thread. It sleeps in the backend's wait until an event arrives
// or the next tick is due; it never spins.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "ExtCtrls.h"
#include "Forms.h"
#include "platform_state.h"

namespace platform {
namespace {

// Input a modal box takes away from the program's windows. A close request
// is input too: a window with a box open cannot be closed.
bool IsInput(unsigned msg) {
    return (msg >= WM_KEYDOWN && msg <= 0x0109) || (msg >= WM_MOUSEMOVE && msg <= WM_XBUTTONDBLCLK) || msg == WM_CLOSE;
}

// Runs one message's or tick's handler; what it throws is shown and the loop
// goes on.
template <class F>
void Guarded(F&& handler) {
    try {
        handler();
    } catch (Exception& e) {
        Application->ShowException(&e);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        Application->ShowException(&wrapped);
    } catch (...) {
        Exception wrapped("");
        Application->ShowException(&wrapped);
    }
}

// A window grown past what the GL implementation can render is shrunk back
// before any frame is drawn at that size; true when the message is dropped.
bool Oversized(HWND window, const TMessage& m) {
    if (m.Msg != WM_SIZE || !window || window->maxClientWidth <= 0 || window->maxClientHeight <= 0) return false;
    const int w = LOWORD(static_cast<std::uintptr_t>(m.LParam));
    const int h = HIWORD(static_cast<std::uintptr_t>(m.LParam));
    if (w <= window->maxClientWidth && h <= window->maxClientHeight) return false;
    B().SetClientSize(window, std::min(w, window->maxClientWidth), std::min(h, window->maxClientHeight));
    return true;
}

void Deliver(const WindowMessage& m) {
    TForm* form = m.window ? m.window->form : (Application ? Application->MainForm() : nullptr);
    if (!form) return;
    if (P().modalDepth > 0 && IsInput(m.message.Msg)) return;
    if (Oversized(m.window, m.message)) return;
    Guarded([&] { form->Perform(m.message.Msg, m.message.WParam, m.message.LParam); });
}

void FireDueTimers() {
    TimerSchedule& timers = P().timers;
    for (const void* t : timers.TakeDue(TimerSchedule::Clock::now())) {
        // An earlier tick in this turn may have stopped or destroyed it.
        if (!timers.Running(t)) continue;
        auto* timer = const_cast<TTimer*>(static_cast<const TTimer*>(t));
        Guarded([timer] { timer->Tick(); });
    }
}

// Milliseconds until the next tick, rounded up so that a wake-up is never
// early; -1 with no timer running.
int WaitTimeout() {
    auto due = P().timers.NextDue();
    if (!due) return -1;
    const auto left = *due - TimerSchedule::Clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return 0;
    const double ms = std::ceil(std::chrono::duration<double, std::milli>(left).count());
    return static_cast<int>(std::min(ms, 3600.0 * 1000));
}

// A quit request (a signal) ends the program through the close path the
// close button takes, once, outside any box: the box it interrupted is
// ended first. The program ends even when OnClose refuses.
void HonourQuitRequest() {
    State& p = P();
    if (!p.quitStatus) p.quitStatus = B().TakeQuitRequest();
    if (!p.quitStatus || p.modalDepth > 0 || p.quitClosing) return;
    p.quitClosing = true;
    if (TForm* main = Application ? Application->MainForm() : nullptr) Guarded([main] { main->Close(); });
    if (Application) {
        Application->ExitCode = p.quitStatus;
        Application->Terminate();
    }
}

}  // namespace

void PumpMessages(bool wait) {
    State& p = P();
    Backend& b = B();
    HonourQuitRequest();
    if (p.quitStatus && p.modalDepth > 0) return;
    int timeout = wait ? WaitTimeout() : 0;
    if (!b.DeliversEvents() && timeout < 0) {
        // Nothing could ever happen: without events and timers the loop ends.
        if (wait && Application) Application->Terminate();
        return;
    }
    // A bounded batch, so that a flood of input cannot starve the timers.
    std::vector<WindowMessage> batch;
    b.GetMessages(timeout, 256, batch);
    for (const WindowMessage& m : batch) Deliver(m);
    FireDueTimers();
    HonourQuitRequest();
}

void NestedLoop::RunUntil(const std::function<bool()>& done) {
    State& p = P();
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(v) { ++d; }
        ~Depth() { --d; }
    } depth(p.modalDepth);
    while (!done() && !p.quitStatus) PumpMessages(true);
}

bool NestedLoop::QuitRequested() const { return P().quitStatus != 0; }

}  // namespace platform
