// Forms are described at 96 dots per inch; a monitor at another density
// gets them scaled, as the form library scales a form when it is created.
// Pure arithmetic, so it is the same on every platform and testable alone.
#pragma once

#include <cstdint>

#include "Forms.h"
#include "backend.h"
#include "rules.h"

namespace platform {

// The density descriptions are made at.
constexpr int kDesignDpi = 96;

// `value` at `dpi` instead of 96, rounded to the nearest pixel (halves away
// from zero, as the system's MulDiv rounds).
inline int ScaleToDpi(int value, int dpi) {
    const std::int64_t n = static_cast<std::int64_t>(value) * dpi;
    const std::int64_t half = kDesignDpi / 2;
    return static_cast<int>(n >= 0 ? (n + half) / kDesignDpi : -((-n + half) / kDesignDpi));
}

// Where the window of `d` goes at `dpi` on a screen of real pixels: its
// size and a given position scaled, a centred one centred again at the
// scaled size.
inline Placement PlaceWindowAtDpi(const TFormDescription& d, int dpi, int screenWidth, int screenHeight) {
    TFormDescription scaled = d;
    scaled.Width = ScaleToDpi(d.Width, dpi);
    scaled.Height = ScaleToDpi(d.Height, dpi);
    if (d.Left != -1) scaled.Left = ScaleToDpi(d.Left, dpi);
    if (d.Top != -1) scaled.Top = ScaleToDpi(d.Top, dpi);
    return PlaceWindow(scaled, screenWidth, screenHeight);
}

}  // namespace platform
