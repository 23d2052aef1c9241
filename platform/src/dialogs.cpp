#include "Dialogs.h"

#include <cstdio>
#include <utility>

namespace {
TModalBoxHook& Hook() {
    static TModalBoxHook hook;
    return hook;
}
}  // namespace

void SetModalBoxHook(TModalBoxHook hook) { Hook() = std::move(hook); }

int MessageBox(HWND, const std::string& text, const std::string& title, unsigned) {
    if (Hook()) {
        Hook()(title, text);
        return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return IDOK;
}

void ShowMessage(const std::string& text) { MessageBox(nullptr, text, "prozel", MB_OK); }
