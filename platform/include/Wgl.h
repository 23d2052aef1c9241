/// @file
/// Window, device-context and OpenGL-context handles and the operations the
/// framework performs on them, under the names an OpenGL form expects.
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

/// A window; null for none.
using HWND = PlatformWindow*;
/// WinMain's instance handles, always null here.
using HINSTANCE = void*;
/// WinMain's command line.
using LPSTR = char*;
#ifndef WINAPI
/// The calling convention of WinMain, empty here.
#define WINAPI
#endif
/// A window's device context, what GL draws into.
using HDC = PlatformDC*;
/// An OpenGL rendering context.
using HGLRC = PlatformGLContext*;
/// A truth value: nonzero for success.
using BOOL = int;
/// An unsigned 8-bit value.
using BYTE = std::uint8_t;
/// An unsigned 16-bit value.
using WORD = std::uint16_t;
/// An unsigned 32-bit value.
using DWORD = std::uint32_t;

// Macros, as the original platform has them, so that other libraries' own
// guarded definitions (jpeglib's, say) agree with them.
#ifndef TRUE
/// BOOL's true.
#define TRUE 1
#endif
#ifndef FALSE
/// BOOL's false.
#define FALSE 0
#endif

/// @name Pixel format flags and kinds
/// @{

/// A flag of PIXELFORMATDESCRIPTOR::dwFlags, or (PFD_TYPE_RGBA,
/// PFD_MAIN_PLANE) a value of its iPixelType and iLayerType.
constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;
/// @}

/// The pixel format a program asks ChoosePixelFormat for, with nSize set to
/// its size. Off Windows one format is offered: double-buffered RGBA, 8 bits a
/// channel, no alpha, a depth buffer of at least 16 bits, and no stencil,
/// accumulation or auxiliary buffers; asking for more finds none.
struct PIXELFORMATDESCRIPTOR {
    /// @name Fields
    /// @{

    /// A field as the system's structure has it.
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
    /// @}
};

/// The device context of a window, or null when the window does not exist.
HDC GetDC(HWND window);
/// Gives back a device context from GetDC; 1 when it was the window's.
int ReleaseDC(HWND window, HDC dc);

/// Returns a format index (1-based) the surface can provide, 0 when none fits.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
/// Gives the surface the format ChoosePixelFormat returned; once per window.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
/// Presents the back buffer of a double-buffered surface.
BOOL SwapBuffers(HDC dc);

/// A compatibility-profile context for the device context's surface; it is
/// not made current. Null before SetPixelFormat, or when the display gives
/// no context (an X server without GLX).
HGLRC wglCreateContext(HDC dc);
/// Makes rc current on this thread, drawing into dc. Both null unbinds
/// whatever is current.
BOOL wglMakeCurrent(HDC dc, HGLRC rc);
/// Deletes a context, unbinding it first if it is current.
BOOL wglDeleteContext(HGLRC rc);
/// The context bound by the last successful wglMakeCurrent, null when none is.
HGLRC wglGetCurrentContext();

/// @name Show commands
/// @{

/// A ShowWindow command, also the nCmdShow WinMain gets.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;
/// @}
/// Shows, hides, minimises, maximises or restores the window; FALSE for a
/// null one.
BOOL ShowWindow(HWND window, int command);

/// Asks the running message loop to end.
void PostQuitMessage(int exitCode);
#endif
