// Modal boxes: the hook, one box at a time, no box after a quit request,
// the owner, the text's length, and standard error when no box can be
// shown. The backend only shows a box.
#include <cstdio>
#include <exception>
#include <utility>

#include "Dialogs.h"
#include "Forms.h"
#include "platform_state.h"
#include "rules.h"

void SetModalBoxHook(TModalBoxHook hook) { platform::P().boxHook = std::move(hook); }

namespace {
// A longer text is cut at a character boundary: a box is no place for it.
std::string FitForBox(const std::string& text) {
    constexpr std::size_t kMax = 64 * 1024;
    if (text.size() <= kMax) return text;
    std::size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}
}  // namespace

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
        outcome = B().ShowBox(owner, title, FitForBox(text), type);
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
