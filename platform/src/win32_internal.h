// What the Win32 files share: the backend's one state object, text
// conversion and the guard that keeps exceptions out of the system's frames.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"

namespace win32 {

struct State {
    HINSTANCE instance = nullptr;
    ATOM formClass = 0;
    ATOM timerClass = 0;
    // A message-only window that owns every TTimer's system timer, so that
    // ticks are dispatched by any message loop, a box's included.
    HWND timerWindow = nullptr;
    std::map<UINT_PTR, TTimer*> timers;
    UINT_PTR nextTimerId = 1;
    TModalBoxHook boxHook;
    bool boxOpen = false;  // one box at a time
};

// Created on first use and never destroyed, so that forms still alive at
// exit can be taken down in any order.
State& S();

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// A registered class by its atom.
inline LPCWSTR ClassName(ATOM atom) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)); }

// The window class of forms, registered on first use.
ATOM FormClass();

// Runs a handler; what it throws is shown and the program goes on. Nothing
// may unwind through the system's own frames.
template <class F>
void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (Exception& e) {
        try {
            Application->ShowException(&e);
        } catch (...) {
        }
    } catch (std::exception& e) {
        try {
            Exception wrapped(e.what());
            Application->ShowException(&wrapped);
        } catch (...) {
        }
    } catch (...) {
        try {
            Exception wrapped("");
            Application->ShowException(&wrapped);
        } catch (...) {
        }
    }
}

// Key data as the form library reads it: the system's lParam with the held
// modifiers added in its reserved bits 25 to 28 (Alt is bit 29 already for
// the WM_SYS* keys).
LPARAM KeyDataWithModifiers(LPARAM keyData, bool shift, bool ctrl, bool alt, bool altGr, bool super);

}  // namespace win32
