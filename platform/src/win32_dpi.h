// Per-monitor density on Windows. The program declares itself aware of
// each monitor's DPI, so the system no longer stretches its windows: forms
// are made at their 96 DPI sizes scaled to the monitor they open on, and
// follow the system's suggestion when they move to a monitor of another
// density. Client sizes and the GL viewport stay real pixels.
//
// The calls that need Windows 8.1 or 10 are looked up at run time, so the
// program still runs where they are missing: there, the desktop's density
// is every monitor's.
#pragma once

#include <windows.h>

#include "backend.h"

namespace win32 {

// The density of the monitor the rectangle is on (the primary one when it
// is on none).
int DpiForRect(const RECT& r);
// The density a window is shown at.
int DpiForWindow(HWND window);
// The window's outer rectangle for a client rectangle, with the frame the
// system draws at the window's density.
void AdjustForDpi(HWND window, RECT& r);

// Where the window of `d` goes: at the density `dpi` of the monitor the
// 96 DPI placement `at` falls on.
platform::Placement PlaceForMonitor(const TFormDescription& d, const platform::Placement& at, int& dpi);
// A window placed for `placedAt` but shown at another density is placed
// again for that one.
void FollowCreatedDpi(HWND window, const TFormDescription& d, int placedAt);
// WM_DPICHANGED: the window takes the rectangle the system suggests.
void FollowDpiChange(HWND window, LPARAM suggested);

}  // namespace win32
