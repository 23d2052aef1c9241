// The Win32 backend: its one state object and what its files share.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "backend.h"

namespace win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// Key data as the form library reads it: the system's lParam with the held
// modifiers added in its reserved bits 25 to 28 (Alt is bit 29 already for
// the WM_SYS* keys).
LPARAM KeyDataWithModifiers(LPARAM keyData, bool shift, bool ctrl, bool alt, bool altGr, bool super);

class TickSource;

// The timers (win32_timer.cpp): one message-only window gets every tick, so
// that any message loop dispatches them, a box's included; the ticks come
// from a TickSource (win32_ticks.h).
class Timers {
public:
    void Start(TTimer* timer, std::uint32_t intervalMs);
    void Stop(TTimer* timer);

    Timers();
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

private:
    HWND Window();
    HWND FWindow = nullptr;
    std::unique_ptr<TickSource> FSource;
    std::map<UINT_PTR, TTimer*> FIds;
    UINT_PTR FNextId = 1;
    friend LRESULT CALLBACK TimerWindowProc(HWND, UINT, WPARAM, LPARAM);
};

// Quit requests from outside (win32_quit.cpp): console control events.
// Installs the handler.
void InstallConsoleQuit();
// The exit status of the first request not yet taken, 0 when none.
int TakeConsoleQuit();
// For the tests: as if no request had come, its grace called off.
void ForgetConsoleQuit();
// The handler itself, as the system calls it on a thread of its own.
BOOL WINAPI OnConsoleControl(DWORD type);

// Has the loop that runs, a box's own included, take a quit request just
// recorded; callable from any thread.
void WakeForQuitRequest();

// A message-only window of a class of its own: every loop on this thread
// dispatches what is posted to it, a box's own loop too.
HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure);

class Win32Backend final : public platform::Backend {
public:
    // Windows of the form class, which hands their messages to Deliver.
    HWND CreateWindow(TForm* form, const TFormDescription& d, const platform::Placement& at,
                      const std::string& caption) override;
    void DestroyWindow(HWND window) override;
    void SetCaption(HWND window, const std::string& caption) override {
        SetWindowTextW(window, Widen(caption).c_str());
    }
    // Client sizes go through the frame the system adds.
    void SetClientSize(HWND window, int width, int height) override;
    void ClientSize(HWND window, int& width, int& height) override;
    void Show(HWND window) override;
    int ScreenWidth() override { return GetSystemMetrics(SM_CXSCREEN); }
    int ScreenHeight() override { return GetSystemMetrics(SM_CYSCREEN); }

    // The system's queue: GetMessageW, PeekMessageW. WM_QUIT is the
    // program's own (PostQuitMessage); the backend wakes itself otherwise.
    bool Pump(int timeoutMs) override;
    void Wake() override { PostThreadMessageW(FThread, WM_NULL, 0, 0); }
    void Post(HWND window, const TMessage& m) override { PostMessageW(window, m.Msg, m.WParam, m.LParam); }
    int TakeQuitRequest() override { return TakeConsoleQuit(); }
    void StartTimer(TTimer* timer, std::uint32_t intervalMs) override { FTimers.Start(timer, intervalMs); }
    void StopTimer(TTimer* timer) override { FTimers.Stop(timer); }

    platform::BoxOutcome ShowBox(HWND owner, const std::string& title, const std::string& text, unsigned type) override;
    void EndBox() override;

    // On the thread that runs the loop; it installs the console's handler.
    Win32Backend();
    HINSTANCE instance = nullptr;

private:
    ATOM FormClass();
    ATOM FFormClass = 0;
    DWORD FThread = 0;
    bool FEndingBox = false;
    Timers FTimers;
};

}  // namespace win32
