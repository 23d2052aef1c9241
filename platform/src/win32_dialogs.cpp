// Boxes on MessageBoxW. The system's box runs its own nested loop: the
// owner is disabled, so its input is ignored, while its paints and every
// timer go on being dispatched.
#include <cstdio>

#include "win32_internal.h"

namespace {

void ToStandardError(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

// The box's owner: the one given, else the main form's window when it is on
// the screen, so that the box is modal to the program.
HWND OwnerFor(HWND owner) {
    if (owner) return owner;
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main->Visible() && main->HandleAllocated() ? main->Handle() : nullptr;
}

}  // namespace

void SetModalBoxHook(TModalBoxHook hook) { win32::S().boxHook = std::move(hook); }

void ShowMessage(const std::string& text) { MessageBox(nullptr, text, Application->Title, MB_OK); }

int MessageBox(HWND owner, const std::string& text, const std::string& title, unsigned type) {
    win32::State& s = win32::S();
    if (s.boxHook) {
        s.boxHook(title, text);
        return IDOK;
    }
    // One box at a time: what is raised while one is open (a tick, a
    // paint) goes to standard error instead of stacking boxes.
    if (s.boxOpen) {
        ToStandardError(title, text);
        return IDOK;
    }
    s.boxOpen = true;
    const int result = MessageBoxW(OwnerFor(owner), win32::Widen(text).c_str(), win32::Widen(title).c_str(),
                                   type | MB_SETFOREGROUND);
    s.boxOpen = false;
    if (result == 0) {
        ToStandardError(title, text);
        return IDOK;
    }
    return result;
}
