// Modal boxes: the hook, one box at a time, no box after a quit request,
// the owner, and standard error when no box can be shown. The backend only
// shows a box.
#include <cstdio>
#include <exception>
#include <utility>

#include "Dialogs.h"
#include "Forms.h"
#include "platform_state.h"
#include "rules.h"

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
        } catch (std::exception& e) {
            ErrorLine("the box hook failed: %s", e.what());
            BoxToStandardError(title, text);
        } catch (...) {
            ErrorLine("the box hook failed");
            BoxToStandardError(title, text);
        }
        return IDOK;
    }
    // One box at a time: whatever asks for another while one is open (a
    // handler that fails on every tick, say) is written out instead, and so
    // is everything once the program has been asked to quit or has ended
    // its loop.
    if (p.boxOpen || QuitRequested() || Application->Terminated()) {
        BoxToStandardError(title, text);
        return IDOK;
    }
    // Modal to the program: owned by the main form's window when none is
    // given and that one is on the screen.
    if (!owner) {
        TForm* main = Application->MainForm();
        if (main && main->Visible() && main->HandleAllocated()) owner = main->Handle();
    }
    std::fflush(nullptr);
    p.boxOpen = true;
    BoxOutcome outcome = BoxOutcome::NotShown;
    try {
        outcome = B().ShowBox(owner, title, text, type);
    } catch (...) {
        outcome = BoxOutcome::NotShown;
    }
    p.boxOpen = false;
    // A box the program's end took down was seen; one never shown goes out.
    if (outcome == BoxOutcome::NotShown && !QuitRequested()) BoxToStandardError(title, text);
    return IDOK;
} catch (...) {
    platform::BoxToStandardError(title, text);
    return IDOK;
}

void ShowMessage(const std::string& text) try { MessageBox(nullptr, text, Application->Title, MB_OK); } catch (...) {
    platform::BoxToStandardError(Application->Title, text);
}
