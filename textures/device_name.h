// Names Windows takes for a device rather than a file, told from the name
// alone: opening one may already act on it (a serial line's modem lines
// change, a console or pipe is taken), so the loader refuses it unopened.
#pragma once

#include <string_view>

namespace textures {

// For a UTF-8 name as the loader is given it: "a character device" for a
// reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9,
// LPT0-LPT9 and COM or LPT with a superscript 1, 2 or 3) as the last part of
// the path, in any folder and with any extension or stream; "a FIFO" for a
// named pipe (\\.\pipe\..., \\server\pipe\...); "a device" for any other
// path of the device namespaces (\\.\..., and \\?\... unless it names a
// drive's or a share's file) and for a mailslot. Null for any other name.
// Either slash separates.
const char* WindowsDeviceKind(std::string_view name) noexcept;

}  // namespace textures
