// xh: the modifiers and buttons of XTest input. The input itself is sent by
// Display's Click, Wheel, Drag and Tap (xh_display.h), defined with their
// helpers in xh_input.cpp.
#pragma once

namespace xh {

enum Mod : unsigned { kNoMod = 0, kShift = 1, kControl = 2, kAlt = 4 };
constexpr Mod operator|(Mod a, Mod b) { return Mod(unsigned(a) | unsigned(b)); }

enum Button : unsigned {
    kLeft = 1,
    kMiddle = 2,
    kRight = 3,
    kWheelUp = 4,
    kWheelDown = 5,
    // The extra buttons, back and forward.
    kBack = 8,
    kForward = 9,
};

}  // namespace xh
