// A program of its own that writes every input message its form's WndProc
// receives to standard output, one line each, in the order they arrive:
//
//   WM_KEYDOWN 65 n=1 sc=1e ext=0 alt=0 prev=0 up=0
//   WM_CHAR 97 n=1 sc=1e ext=0 alt=0 prev=0 up=0
//   WM_LBUTTONDOWN keys=0x1 x=40 y=30
//   WM_XBUTTONDOWN keys=0x20 button=1 x=40 y=30
//   WM_MOUSEWHEEL keys=0x0 delta=120
//
// Key and character lines give wParam and the lParam's repeat count, scan
// code and bits 24, 29, 30 and 31; mouse lines the key flags and client
// coordinates (a wheel message carries screen coordinates, which depend on
// where the window was put, so they are left out). Pointer moves are not
// written. Built for Linux and for Windows, so that the same input gives two
// logs to compare. Every key is consumed but Escape, which closes the form
// and so ends the log.
#include <cstdio>
#include <string>

#include "Prozel.h"

namespace {

const char* Name(unsigned m) {
    switch (m) {
        case WM_KEYDOWN: return "WM_KEYDOWN";
        case WM_KEYUP: return "WM_KEYUP";
        case WM_CHAR: return "WM_CHAR";
        case WM_DEADCHAR: return "WM_DEADCHAR";
        case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
        case WM_SYSKEYUP: return "WM_SYSKEYUP";
        case WM_SYSCHAR: return "WM_SYSCHAR";
        case WM_SYSDEADCHAR: return "WM_SYSDEADCHAR";
        case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
        case WM_LBUTTONUP: return "WM_LBUTTONUP";
        case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
        case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
        case WM_RBUTTONUP: return "WM_RBUTTONUP";
        case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
        case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
        case WM_MBUTTONUP: return "WM_MBUTTONUP";
        case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
        case WM_XBUTTONDOWN: return "WM_XBUTTONDOWN";
        case WM_XBUTTONUP: return "WM_XBUTTONUP";
        case WM_XBUTTONDBLCLK: return "WM_XBUTTONDBLCLK";
        case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
        case WM_MOUSEHWHEEL: return "WM_MOUSEHWHEEL";
        default: return nullptr;
    }
}

bool IsKeyOrChar(unsigned m) { return m >= WM_KEYDOWN && m <= WM_SYSDEADCHAR; }

void Write(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class TDziennik : public TProzel {
public:
    explicit TDziennik(TComponent* Owner) : TProzel(Owner) {
        // The framework's keys (Enter maximises, F1 shows a box) would change
        // what the next input meets; only Escape is left to it.
        OnKeyDown = [](TObject*, WORD& Key, TShiftState) {
            if (Key != VK_ESCAPE) Key = 0;
        };
    }
    void RysujScene() override {}
    void PokazInformacje() override {}
    void WndProc(TMessage& Message) override {
        const unsigned m = Message.Msg;
        if (const char* name = Name(m)) {
            char line[128];
            const auto l = static_cast<std::uint32_t>(Message.LParam);
            const auto w = static_cast<std::uint32_t>(Message.WParam);
            if (IsKeyOrChar(m)) {
                std::snprintf(line, sizeof line, "%s %u n=%u sc=%02x ext=%u alt=%u prev=%u up=%u", name, w, l & 0xFFFF,
                              (l >> 16) & 0xFF, (l >> 24) & 1, (l >> 29) & 1, (l >> 30) & 1, (l >> 31) & 1);
            } else if (m == WM_MOUSEWHEEL || m == WM_MOUSEHWHEEL) {
                std::snprintf(line, sizeof line, "%s keys=0x%x delta=%d", name, w & 0xFFFF,
                              static_cast<short>(w >> 16));
            } else if (m >= WM_XBUTTONDOWN && m <= WM_XBUTTONDBLCLK) {
                std::snprintf(line, sizeof line, "%s keys=0x%x button=%u x=%d y=%d", name, w & 0xFFFF, w >> 16,
                              static_cast<short>(l & 0xFFFF), static_cast<short>(l >> 16));
            } else {
                std::snprintf(line, sizeof line, "%s keys=0x%x x=%d y=%d", name, w & 0xFFFF,
                              static_cast<short>(l & 0xFFFF), static_cast<short>(l >> 16));
            }
            Write(line);
        }
        TProzel::WndProc(Message);
    }
};

TDziennik* Dziennik = nullptr;

}  // namespace

int main() {
    Application->Initialize();
    Application->CreateForm(Dziennik);
    Write("gotowy");
    Application->Run();
    Write("koniec");
    return Application->ExitCode;
}
