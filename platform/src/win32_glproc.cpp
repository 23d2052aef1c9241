// OpenGL function addresses on Windows: wglGetProcAddress for what the
// context's driver adds, opengl32's exports for OpenGL 1.1.
#include "GLProc.h"

PROC GetGLProcAddress(LPCSTR name) {
    if (!name || !wglGetCurrentContext()) return nullptr;
    PROC address = wglGetProcAddress(name);
    // Some drivers answer 1, 2, 3 or -1 instead of null for a name they do
    // not have; opengl32's own exports (OpenGL 1.1) are never theirs.
    const auto value = reinterpret_cast<std::intptr_t>(address);
    if (value >= -1 && value <= 3) {
        // Linked by the platform library, so it is loaded.
        const HMODULE opengl32 = GetModuleHandleW(L"opengl32.dll");
        address = opengl32 ? GetProcAddress(opengl32, name) : nullptr;
    }
    return address;
}
