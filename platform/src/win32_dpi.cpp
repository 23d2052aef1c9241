#include "win32_dpi.h"

#include "dpi_scale.h"

namespace win32 {
namespace {

// shcore.dll's GetDpiForMonitor (Windows 8.1), user32's GetDpiForWindow and
// AdjustWindowRectExForDpi (Windows 10, 1607).
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

template <typename Fn>
Fn Lookup(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    if (!m) m = LoadLibraryW(module);
    return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

struct Calls {
    GetDpiForMonitorFn forMonitor = Lookup<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    GetDpiForWindowFn forWindow = Lookup<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    AdjustWindowRectExForDpiFn adjust = Lookup<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
};

const Calls& C() {
    static const Calls calls;
    return calls;
}

int DesktopDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : platform::kDesignDpi;
}

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }
DWORD ExStyle(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)); }

}  // namespace

int DpiForRect(const RECT& r) {
    UINT x = 0, y = 0;
    if (C().forMonitor &&
        C().forMonitor(MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY), kEffectiveDpi, &x, &y) == S_OK && x > 0)
        return static_cast<int>(x);
    return DesktopDpi();
}

int DpiForWindow(HWND window) {
    if (C().forWindow) {
        if (const UINT dpi = C().forWindow(window)) return static_cast<int>(dpi);
    }
    RECT r{};
    GetWindowRect(window, &r);
    return DpiForRect(r);
}

void AdjustForDpi(HWND window, RECT& r) {
    if (C().adjust && C().adjust(&r, Style(window), FALSE, ExStyle(window), static_cast<UINT>(DpiForWindow(window))))
        return;
    AdjustWindowRectEx(&r, Style(window), FALSE, ExStyle(window));
}

platform::Placement PlaceForMonitor(const TFormDescription& d, const platform::Placement& at, int& dpi) {
    const RECT r{at.x, at.y, at.x + at.width, at.y + at.height};
    dpi = DpiForRect(r);
    return platform::PlaceWindowAtDpi(d, dpi, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void FollowCreatedDpi(HWND window, const TFormDescription& d, int placedAt) {
    const int dpi = DpiForWindow(window);
    if (dpi == placedAt) return;
    const platform::Placement at = platform::PlaceWindowAtDpi(d, dpi, GetSystemMetrics(SM_CXSCREEN),
                                                              GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(window, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FollowDpiChange(HWND window, LPARAM suggested) {
    const RECT* r = reinterpret_cast<const RECT*>(suggested);
    if (!r) return;
    SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
