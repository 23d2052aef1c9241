/// @file
/// Window messages with their numeric codes and parameter packing. On
/// Windows the codes, the key codes and the packing macros are the system's
/// own; elsewhere they are declared here with the same values.
#pragma once

#include <cstdint>

#include "Wgl.h"

#ifndef _WIN32
/// A message's first parameter.
using WPARAM = std::uintptr_t;
/// A message's second parameter.
using LPARAM = std::intptr_t;
/// What a window procedure answers.
using LRESULT = std::intptr_t;
#endif

/// A window message as TForm::WndProc gets it.
struct TMessage {
    unsigned Msg = 0;    ///< The WM_ code.
    WPARAM WParam = 0;   ///< The first parameter; for key messages the virtual-key code.
    LPARAM LParam = 0;   ///< The second parameter; for key messages the key data.
    LRESULT Result = 0;  ///< The answer, returned by TForm::Perform.
};

#ifndef _WIN32
/// @name Window messages
/// @{

/// A message code, TMessage::Msg.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_DEADCHAR = 0x0103;
/// The WM_SYS key messages come for keys pressed with Alt (without Ctrl), and F10.
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCHAR = 0x0106;
constexpr unsigned WM_SYSDEADCHAR = 0x0107;
constexpr unsigned WM_UNICHAR = 0x0109;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_XBUTTONDOWN = 0x020B;
constexpr unsigned WM_XBUTTONUP = 0x020C;
constexpr unsigned WM_XBUTTONDBLCLK = 0x020D;
constexpr unsigned WM_MOUSEHWHEEL = 0x020E;
constexpr unsigned WM_SIZING = 0x0214;
/// @}

/// @name WM_SIZE kinds
/// @{

/// WM_SIZE's wParam: how the window came to its new size.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
/// @}

/// @name System commands
/// @{

/// WM_SYSCOMMAND's wParam; the four low bits are the platform's own, so
/// compare `wParam & 0xFFF0`.
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
/// @}

/// @name Mouse key states
/// @{

/// A flag of a mouse message's wParam: a button or key held.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
/// @}

/// One notch of the wheel, as GET_WHEEL_DELTA_WPARAM counts it.
constexpr int WHEEL_DELTA = 120;
/// @name Extra mouse buttons
/// @{

/// The high word of a WM_XBUTTON* wParam: which extra button.
constexpr unsigned XBUTTON1 = 0x0001;
constexpr unsigned XBUTTON2 = 0x0002;
/// @}

/// @name Virtual-key codes
/// @{

/// A virtual-key code: wParam of WM_KEYDOWN and WM_KEYUP, the Key of
/// TForm::OnKeyDown. Letters and digits are their upper-case ASCII codes
/// ('A', '0'); the mouse buttons' codes are for GetKeyState.
constexpr unsigned VK_LBUTTON = 0x01;
constexpr unsigned VK_RBUTTON = 0x02;
constexpr unsigned VK_CANCEL = 0x03;
constexpr unsigned VK_MBUTTON = 0x04;
constexpr unsigned VK_XBUTTON1 = 0x05;
constexpr unsigned VK_XBUTTON2 = 0x06;
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_CLEAR = 0x0C;  // keypad 5 without NumLock
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12;
constexpr unsigned VK_PAUSE = 0x13;
constexpr unsigned VK_CAPITAL = 0x14;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_SNAPSHOT = 0x2C;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_LWIN = 0x5B;
constexpr unsigned VK_RWIN = 0x5C;
constexpr unsigned VK_APPS = 0x5D;
constexpr unsigned VK_NUMPAD0 = 0x60;  // through VK_NUMPAD9 = 0x69
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DECIMAL = 0x6E;
constexpr unsigned VK_DIVIDE = 0x6F;
constexpr unsigned VK_F1 = 0x70;  // through VK_F24 = 0x87
constexpr unsigned VK_F10 = 0x79;
constexpr unsigned VK_F13 = 0x7C;
constexpr unsigned VK_NUMLOCK = 0x90;
constexpr unsigned VK_SCROLL = 0x91;
constexpr unsigned VK_LSHIFT = 0xA0;
constexpr unsigned VK_RSHIFT = 0xA1;
constexpr unsigned VK_LCONTROL = 0xA2;
constexpr unsigned VK_RCONTROL = 0xA3;
constexpr unsigned VK_LMENU = 0xA4;
constexpr unsigned VK_RMENU = 0xA5;
constexpr unsigned VK_OEM_1 = 0xBA;
constexpr unsigned VK_OEM_PLUS = 0xBB;
constexpr unsigned VK_OEM_COMMA = 0xBC;
constexpr unsigned VK_OEM_MINUS = 0xBD;
constexpr unsigned VK_OEM_PERIOD = 0xBE;
constexpr unsigned VK_OEM_2 = 0xBF;
constexpr unsigned VK_OEM_3 = 0xC0;
constexpr unsigned VK_OEM_4 = 0xDB;
constexpr unsigned VK_OEM_5 = 0xDC;
constexpr unsigned VK_OEM_6 = 0xDD;
constexpr unsigned VK_OEM_7 = 0xDE;
constexpr unsigned VK_OEM_102 = 0xE2;
/// @}

#endif

/// @name Key data
/// @{

/// A bit of WM_KEYDOWN's key data in lParam: bit 29 is set while Alt is held
/// and bit 30 when the key was already down (auto-repeat). Bits 25 to 28,
/// reserved on the original platform, carry the other modifiers so that a key
/// message is self-contained.
constexpr LPARAM KEYDATA_SHIFT = LPARAM(1) << 25;
constexpr LPARAM KEYDATA_CTRL = LPARAM(1) << 26;
constexpr LPARAM KEYDATA_ALTGR = LPARAM(1) << 27;
constexpr LPARAM KEYDATA_SUPER = LPARAM(1) << 28;
constexpr LPARAM KEYDATA_ALT = LPARAM(1) << 29;
constexpr LPARAM KEYDATA_REPEAT = LPARAM(1) << 30;
/// @}

#ifndef _WIN32
/// The low 16 bits, as the width or x of an lParam.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
/// Bits 16 to 31, as the height or y of an lParam.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
/// Two 16-bit values into one, as client coordinates or sizes travel in lParam.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16));
}
/// As MAKELPARAM, for a wParam.
constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<std::uint32_t>(MAKELPARAM(low, high)));
}
/// The wheel turn of WM_MOUSEWHEEL and WM_MOUSEHWHEEL, signed, WHEEL_DELTA
/// a notch.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }

/// A 16-bit signed number, as GetKeyState returns it.
using SHORT = std::int16_t;
/// The state of a key or mouse button (a virtual-key code, VK_LSHIFT and the
/// other one-hand codes included) as of the message being handled: the high
/// bit while it is down, the low bit toggled by each press, which for
/// CapsLock, NumLock and ScrollLock is their lock state.
SHORT GetKeyState(int nVirtKey);
/// Whether a key or mouse button is down now, as of the input read from the
/// window system so far (which may be ahead of the messages handed over): the
/// high bit. The low bit, which Windows says not to rely on, is 0.
SHORT GetAsyncKeyState(int vKey);
#endif
