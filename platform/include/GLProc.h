/// @file
/// OpenGL functions past 1.1, found at run time. <GL/gl.h> declares OpenGL
/// 1.1 (Windows' opengl32 exports no more); a later function, a buffer
/// object's say, is asked for by name once a rendering context is current,
/// and called through a pointer of its <GL/glext.h> type, which this header
/// includes.
#pragma once

#include <cstdint>

#include "Wgl.h"

#include <GL/gl.h>
// The PFNGL...PROC types and the constants past 1.1, from MinGW-w64 and Mesa
// alike (Mesa's <GL/gl.h> includes it itself).
#include <GL/glext.h>

#ifndef _WIN32
/// A name, as Win32's string parameters are typed.
using LPCSTR = const char*;
/// A function's address as WGL returns it; cast it to the function's own type.
using PROC = std::intptr_t (*)();

/// WGL's own lookup on the Linux stand-in: the address of the OpenGL function
/// `name` for the rendering context current on this thread (through SDL's
/// lookup, for whatever window system SDL drives), or null when no context
/// is current. Windows' wglGetProcAddress answers only for functions past
/// 1.1 (the rest are opengl32's exports); GetGLProcAddress answers for both.
PROC wglGetProcAddress(LPCSTR name);
#endif

/// The address of the OpenGL function `name` (any of them: 1.1's, later core
/// functions and extensions) for the rendering context current on this
/// thread, as wglGetProcAddress gives it, on Windows with opengl32's own
/// export for a name wglGetProcAddress does not answer (the 1.1 functions).
/// Null when no context is current (TProzel::MaKontekstGrafiki() is false)
/// or the name is unknown. An address is no promise that the context can
/// run the function: as on every platform, check the version
/// (glGetString(GL_VERSION)) or the extension first. The address belongs
/// to the context it was asked for in.
PROC GetGLProcAddress(LPCSTR name);

/// GetGLProcAddress cast to the function's type, e.g.
/// `auto genBuffers = GetGLProcAddress<PFNGLGENBUFFERSPROC>("glGenBuffers");`
template <class Function>
Function GetGLProcAddress(LPCSTR name) {
    // Through void (*)(), the one function type that converts to every other
    // without a -Wcast-function-type warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetGLProcAddress(name)));
}
