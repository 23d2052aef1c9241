// Forms on real windows: the window class, the window procedure that hands
// every message to TForm::WndProc with the system's codes and packing, the
// screen, and the application's message loop.
#include <cstdio>
#include <cstring>
#include <vector>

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
    // A drag keeps its pointer when it leaves the window, as with the form
    // library's controls.
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) SetCapture(window);
    Guarded([&] { form->WndProc(m); });
    if ((msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) &&
        !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        ReleaseCapture();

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
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // A handler that cleared the key has consumed it.
            if (static_cast<WORD>(m.WParam) == 0) return 0;
            break;
        default: break;
    }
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

HWND CreateFormWindow(TForm* form, const TFormDescription& d, const std::string& caption) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    const int x = d.Left == -1 ? (screenW - d.Width) / 2 : d.Left;
    const int y = d.Top == -1 ? (screenH - d.Height) / 2 : d.Top;
    HWND window = CreateWindowExW(0, ClassName(FormClass()), Widen(caption).c_str(), kFormStyle, x, y, d.Width,
                                  d.Height, nullptr, nullptr, S().instance, nullptr);
    if (!window) {
        std::fprintf(stderr, "%s: the window cannot be created (error %lu)\n", Application->Title.c_str(),
                     GetLastError());
        return nullptr;
    }
    if (HICON icon = MakeIcon(d.Icon)) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    // Messages reach the form from here on, not while the window was being
    // made inside its constructor.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    return window;
}

}  // namespace

ATOM FormClass() {
    State& s = S();
    if (!s.formClass) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Its own device context, which an OpenGL form keeps for its life.
        wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = FormWindowProc;
        wc.hInstance = s.instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
        wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));      // the application icon
        wc.lpszClassName = L"ProzelForm";
        s.formClass = RegisterClassExW(&wc);
    }
    return s.formClass;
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

}  // namespace win32

using win32::S;

// TForm

TForm::~TForm() {
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
    if (FHandle) {
        // No message reaches a form that is being destroyed.
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    FHandle = nullptr;
}

HWND TForm::Handle() {
    if (!FHandle) {
        FHandle = win32::CreateFormWindow(this, FDescription, FCaption);
        if (FHandle) {
            RECT r{};
            GetClientRect(FHandle, &r);
            FClientWidth = r.right - r.left;
            FClientHeight = r.bottom - r.top;
        }
    }
    return FHandle;
}

void TForm::SetCaption(const std::string& value) {
    FCaption = value;
    if (FHandle) SetWindowTextW(FHandle, win32::Widen(value).c_str());
}

void TForm::SetClientSize(int width, int height) {
    if (!FHandle) {
        FClientWidth = width;
        FClientHeight = height;
        return;
    }
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(FHandle, GWL_EXSTYLE)));
    SetWindowPos(FHandle, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
    RunAfterConstruction();
    FVisible = true;
    if (HWND h = Handle()) {
        if (!IsWindowVisible(h)) ShowWindow(h, SW_SHOWNORMAL);
        SetForegroundWindow(h);
        UpdateWindow(h);
    }
}

// TScreen

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

// TApplication

void TApplication::Initialize() { S(); }

bool TApplication::HandleMessage() {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        // WM_QUIT (PostQuitMessage) or a broken queue: the loop ends.
        FTerminated = true;
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return !FTerminated;
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            FTerminated = true;
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
