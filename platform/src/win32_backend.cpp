// The Win32 backend: real windows of one class whose window procedure hands
// every message to the shared side with the system's codes and packing, the
// system's message loop, and MessageBoxW.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "rules.h"
#include "win32_dpi.h"
#include "win32_internal.h"

namespace win32 {
namespace {

TForm* FormOf(HWND window) { return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

bool IsKeyMessage(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

LRESULT CALLBACK FormWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TForm* form = FormOf(window);
    if (!form) return DefWindowProcW(window, msg, wParam, lParam);

    if (msg == WM_ENDSESSION) {
        // The session ends once this returns: the close path and the
        // destructors run now.
        if (!wParam) return 0;
        platform::QuitNow(128 + 15);
        std::exit(platform::FinishProcess(0));
    }

    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    if (IsKeyMessage(msg)) {
        // AltGr arrives as right Alt with a synthetic left Ctrl.
        const bool altGr = Down(VK_RMENU) && Down(VK_LCONTROL);
        m.LParam = KeyDataWithModifiers(lParam, Down(VK_SHIFT), Down(VK_CONTROL) && !altGr, Down(VK_MENU) && !altGr,
                                        altGr, Down(VK_LWIN) || Down(VK_RWIN));
    }
    const bool delivered = platform::Deliver(window, form, m);
    if (delivered) {
        // A drag keeps its pointer when it leaves the window, as with the
        // form library's controls.
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) SetCapture(window);
        if ((msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) &&
            !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
            ReleaseCapture();
    }

    switch (msg) {
        case WM_CLOSE:
            // The form decided; the system's default would destroy the window.
            return 0;
        case WM_PAINT:
            // The form has drawn the whole client area.
            ValidateRect(window, nullptr);
            return 0;
        case WM_ERASEBKGND:
            // OpenGL covers the client area; erasing first would flicker.
            return 1;
        case WM_DPICHANGED: FollowDpiChange(window, lParam); return 0;
        default: break;
    }
    // Input a rule withheld does nothing else either (no Alt+F4, no menu).
    if (!delivered && platform::IsInput(msg)) return 0;
    // A handler that cleared the key has consumed it.
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && static_cast<WORD>(m.WParam) == 0) return 0;
    return DefWindowProcW(window, msg, wParam, lParam);
}

// A 32 x 32 ARGB picture as an icon; null when it has another size.
HICON MakeIcon(const std::vector<std::uint32_t>& argb) {
    constexpr int kSide = 32;
    if (argb.size() != static_cast<std::size_t>(kSide * kSide)) return nullptr;
    BITMAPV5HEADER h{};
    h.bV5Size = sizeof h;
    h.bV5Width = kSide;
    h.bV5Height = -kSide;  // top row first
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    h.bV5Compression = BI_BITFIELDS;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour || !bits) return nullptr;
    // ARGB words in memory are B, G, R, A: the section's own layout.
    std::memcpy(bits, argb.data(), argb.size() * sizeof(std::uint32_t));
    HBITMAP mask = CreateBitmap(kSide, kSide, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

// The backend's own wake-ups are its private messages, so that WM_QUIT
// keeps the one meaning the program gives it. A quit request goes to a
// message-only window, which every loop dispatches to, a box's own too.
constexpr UINT kQuitRequestMessage = WM_APP + 0x2A2;
std::atomic<HWND> requestWindow{nullptr};

LRESULT CALLBACK RequestWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Taken into the platform's state; an open box is ended for it.
    if (msg == kQuitRequestMessage) {
        platform::QuitRequested();
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

// The box MessageBoxW makes, seen as it is created, so that it can be
// ended on its own: one box at a time, on this thread.
HWND openBox = nullptr;

LRESULT CALLBACK WatchForTheBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && !openBox) {
        const auto window = reinterpret_cast<HWND>(wParam);
        wchar_t cls[8] = {};
        if (GetClassNameW(window, cls, 8) && std::wcscmp(cls, L"#32770") == 0) openBox = window;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    const ATOM atom = RegisterClassExW(&wc);
    return CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                           nullptr, instance, nullptr);
}

void WakeForQuitRequest() {
    if (HWND w = requestWindow.load()) PostMessageW(w, kQuitRequestMessage, 0, 0);
}

LPARAM KeyDataWithModifiers(LPARAM keyData, bool shift, bool ctrl, bool alt, bool altGr, bool super) {
    LPARAM d = keyData & ~(KEYDATA_SHIFT | KEYDATA_CTRL | KEYDATA_ALTGR | KEYDATA_SUPER);
    if (shift) d |= KEYDATA_SHIFT;
    if (ctrl) d |= KEYDATA_CTRL;
    if (altGr) d |= KEYDATA_ALTGR;
    if (super) d |= KEYDATA_SUPER;
    // The system sets bit 29 only for WM_SYS* keys; Alt held with AltGr is
    // the AltGr key itself.
    if (alt) d |= KEYDATA_ALT;
    if (altGr) d &= ~KEYDATA_ALT;
    return d;
}

Win32Backend::Win32Backend() : instance(GetModuleHandleW(nullptr)), FThread(GetCurrentThreadId()) {
    requestWindow.store(MakeMessageWindow(L"ProzelRequests", RequestWindowProc));
    InstallConsoleQuit();
}

ATOM Win32Backend::FormClass() {
    if (!FFormClass) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Its own device context, which an OpenGL form keeps for its life.
        wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = FormWindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
        wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));      // the application icon
        wc.lpszClassName = L"ProzelForm";
        FFormClass = RegisterClassExW(&wc);
    }
    return FFormClass;
}

// Windows

// The placement is the 96 DPI one; the window is made at its monitor's.
HWND Win32Backend::CreateWindow(TForm* form, const TFormDescription& d, const platform::Placement& design,
                                const std::string& caption) {
    int dpi = 0;
    const platform::Placement at = PlaceForMonitor(d, design, dpi);
    HWND window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(FormClass())),
                                  Widen(caption).c_str(), kFormStyle, at.x, at.y, at.width, at.height, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) {
        platform::ErrorLine("the window cannot be created (error %lu)", GetLastError());
        return nullptr;
    }
    FollowCreatedDpi(window, d, dpi);
    if (HICON icon = MakeIcon(d.Icon)) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    // Messages reach the form from here on, not while the window was being
    // made inside its constructor.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    return window;
}

void Win32Backend::DestroyWindow(HWND window) {
    // No message reaches a form that is being destroyed.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    ::DestroyWindow(window);
}

void Win32Backend::SetClientSize(HWND window, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustForDpi(window, r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::ClientSize(HWND window, int& width, int& height) {
    RECT r{};
    GetClientRect(window, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
}

void Win32Backend::Show(HWND window) {
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    UpdateWindow(window);
}

// The loop

bool Win32Backend::Pump(int timeoutMs) {
    MSG msg;
    if (timeoutMs < 0) {
        if (GetMessageW(&msg, nullptr, 0, 0) == -1) return false;
    } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (timeoutMs == 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    }
    if (msg.message == WM_QUIT) {
        platform::QuitPosted(static_cast<int>(msg.wParam));
        return true;
    }
    // A thread message (Wake's) has no window to go to.
    if (!msg.hwnd) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

// Boxes: the system's box runs its own loop, which disables the owner and
// still dispatches paints, every timer and the quit requests.
platform::BoxOutcome Win32Backend::ShowBox(HWND owner, const std::string& title, const std::string& text,
                                           unsigned type) {
    FEndingBox = false;
    openBox = nullptr;
    HHOOK watch = SetWindowsHookExW(WH_CBT, WatchForTheBox, nullptr, GetCurrentThreadId());
    // Without an owner, modal to every window of the program.
    const int result = MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(),
                                   type | MB_SETFOREGROUND | (owner ? 0 : MB_TASKMODAL));
    if (watch) UnhookWindowsHookEx(watch);
    openBox = nullptr;
    if (FEndingBox) return platform::BoxOutcome::Cancelled;
    // The program's WM_QUIT ends the box, which leaves it queued for the
    // loop to end on.
    MSG quit;
    if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return platform::BoxOutcome::Cancelled;
    return result == 0 ? platform::BoxOutcome::NotShown : platform::BoxOutcome::Closed;
}

void Win32Backend::EndBox() {
    FEndingBox = true;
    if (openBox) EndDialog(openBox, IDCANCEL);
}

}  // namespace win32

namespace platform {
std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<win32::Win32Backend>(); }
}  // namespace platform
