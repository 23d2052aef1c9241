// Window, device-context and OpenGL-context handles and the operations the
// framework performs on them, under the names an OpenGL form expects.
#pragma once

#include <cstdint>

#ifdef _WIN32
// On Windows these are the system's own handles, structures and calls,
// from <windows.h> as the program would include it itself: this header
// defines nothing that changes what it declares, so the order of the two
// does not matter.
#include <windows.h>
// The form library's MessageBox (Dialogs.h) takes UTF-8 strings; the system's
// stays reachable as MessageBoxW, and CreateWindowExW stays as it is.
#undef MessageBox
#undef CreateWindow
#else

struct PlatformWindow;
struct PlatformDC;
struct PlatformGLContext;

using HWND = PlatformWindow*;
using HINSTANCE = void*;
using LPSTR = char*;
#ifndef WINAPI
#define WINAPI
#endif
using HDC = PlatformDC*;
using HGLRC = PlatformGLContext*;
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

// Macros, as the original platform has them, so that other libraries' own
// guarded definitions (jpeglib's, say) agree with them.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    BYTE cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};

// The device context of a window, or null when the window does not exist.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Returns a format index (1-based) the surface can provide, 0 when none fits.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
BOOL SwapBuffers(HDC dc);

// A compatibility-profile context for the device context's surface; it is
// not made current.
HGLRC wglCreateContext(HDC dc);
// Both null unbinds whatever is current.
BOOL wglMakeCurrent(HDC dc, HGLRC rc);
BOOL wglDeleteContext(HGLRC rc);
// The context bound by the last successful wglMakeCurrent, null when none is.
HGLRC wglGetCurrentContext();

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;
BOOL ShowWindow(HWND window, int command);

// Asks the running message loop to end.
void PostQuitMessage(int exitCode);
#endif
