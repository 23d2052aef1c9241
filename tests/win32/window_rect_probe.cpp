// Prints the outer and client size, in real pixels, of the first visible
// top-level window whose title starts with the argument (ASCII):
//   outer W H client W H
// It is aware of each monitor's density itself, so the system reports the
// sizes unscaled. Status 1 when no such window is found.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void BecomeDpiAware() {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
    SetProcessDPIAware();
}

struct Search {
    std::wstring prefix;
    HWND found = nullptr;
};

BOOL CALLBACK Look(HWND window, LPARAM data) {
    auto* s = reinterpret_cast<Search*>(data);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wcsncmp(title, s->prefix.c_str(), s->prefix.size()) == 0) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_rect_probe TITLE-PREFIX\n");
        return 2;
    }
    BecomeDpiAware();
    Search s;
    for (const char* c = argv[1]; *c; ++c) s.prefix += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    EnumWindows(Look, reinterpret_cast<LPARAM>(&s));
    if (!s.found) return 1;
    RECT outer{}, client{};
    GetWindowRect(s.found, &outer);
    GetClientRect(s.found, &client);
    std::printf("outer %ld %ld client %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top,
                client.right - client.left, client.bottom - client.top);
    return 0;
}
