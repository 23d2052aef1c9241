// Modal boxes: the hook, the one-at-a-time rule, the fallback to standard
// error, the owner and the title. The backend only shows a box.
#include <cstdio>
#include <utility>

#include "Dialogs.h"
#include "Forms.h"
#include "platform_state.h"

namespace platform {
void BoxToStandardError(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}
}  // namespace platform

void SetModalBoxHook(TModalBoxHook hook) { platform::P().boxHook = std::move(hook); }

// Never throws: a box that fails in any way (the hook throws, no thread or
// memory to be had) is a box not shown.
int MessageBox(HWND owner, const std::string& text, const std::string& title, unsigned type) try {
    using namespace platform;
    State& p = P();
    if (p.boxHook) {
        try {
            p.boxHook(title, text);
        } catch (...) {
            BoxToStandardError(title, text);
        }
        return IDOK;
    }
    // One box at a time: whatever asks for another while one is open (a
    // handler that fails on every tick, say) is written out instead, and so
    // is everything once the program has been asked to quit.
    if (p.boxOpen || p.quitStatus) {
        BoxToStandardError(title, text);
        return IDOK;
    }
    std::fflush(nullptr);
    p.boxOpen = true;
    NestedLoop loop;
    BoxOutcome outcome;
    try {
        outcome = B().ShowBox(owner, title, text, type, loop);
    } catch (...) {
        outcome = BoxOutcome::NotShown;
    }
    p.boxOpen = false;
    if (outcome == BoxOutcome::NotShown) BoxToStandardError(title, text);
    return IDOK;
} catch (...) {
    platform::BoxToStandardError(title, text);
    return IDOK;
}

void ShowMessage(const std::string& text) try {
    TForm* main = Application ? Application->MainForm() : nullptr;
    HWND owner = main && main->Visible() ? main->Handle() : nullptr;
    MessageBox(owner, text, Application ? Application->Title : "prozel", MB_OK);
} catch (...) {
    platform::BoxToStandardError(Application ? Application->Title : "prozel", text);
}
