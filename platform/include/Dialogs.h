/// @file
/// Modal message boxes. Every box in the program goes through ShowMessage or
/// MessageBox; both can be redirected to one replaceable function so that tests
/// and embedding programs record boxes instead of showing them.
#pragma once

#include <functional>
#include <string>

#include "Wgl.h"

/// What SetModalBoxHook takes: it gets each box's title and text.
using TModalBoxHook = std::function<void(const std::string& title, const std::string& text)>;

/// With a non-empty hook every box calls it instead of showing and returns as
/// if the user had pressed OK; an empty function restores real boxes.
void SetModalBoxHook(TModalBoxHook hook);

/// A modal box with the application's title, the text and an OK button.
/// Returns when the user closes it; the program's windows keep painting and its
/// timers keep ticking meanwhile, but their input is ignored. There is one box
/// at a time: one asked for while another is open, or after the program was
/// asked to quit, is written to standard error as "title: text" instead, and so
/// is one that cannot be shown.
void ShowMessage(const std::string& text);

#ifndef _WIN32
/// @name Box types and answers
/// @{

/// A flag of MessageBox's type; or'ed together. On Windows these are the
/// system's own macros.
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;
constexpr unsigned MB_ICONERROR = 0x00000010;
/// MessageBox's answer when the box was closed.
constexpr int IDOK = 1;
/// @}
#endif

/// As ShowMessage, with its own title; returns IDOK. The type's MB_ flags
/// choose the icon: on Linux MB_ICONERROR makes an error box and anything else
/// an information box, each with one OK button; on Windows the system reads
/// them. A null owner means the main form's window while it is shown.
int MessageBox(HWND owner, const std::string& text, const std::string& title, unsigned type);
