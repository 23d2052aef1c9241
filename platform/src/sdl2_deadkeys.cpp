#include "sdl2_deadkeys.h"

#include <SDL_syswm.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace sdl2 {
namespace {

struct Accent {
    KeySym dead;
    unsigned spacing;
};
constexpr Accent kAccents[] = {
    {XK_dead_grave, 0x0060},       {XK_dead_acute, 0x00B4},     {XK_dead_circumflex, 0x005E},
    {XK_dead_tilde, 0x007E},       {XK_dead_macron, 0x00AF},    {XK_dead_breve, 0x02D8},
    {XK_dead_abovedot, 0x02D9},    {XK_dead_diaeresis, 0x00A8}, {XK_dead_abovering, 0x02DA},
    {XK_dead_doubleacute, 0x02DD}, {XK_dead_caron, 0x02C7},     {XK_dead_cedilla, 0x00B8},
    {XK_dead_ogonek, 0x02DB},
};

}  // namespace

unsigned X11DeadCharOf(const SDL_SysWMmsg* msg) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != KeyRelease) return 0;
    XKeyEvent key = msg->msg.x11.event.xkey;
    KeySym sym = NoSymbol;
    char text[8];
    // Without a compose status: the input method's own state is not touched.
    XLookupString(&key, text, sizeof text, &sym, nullptr);
    for (const Accent& a : kAccents)
        if (a.dead == sym) return a.spacing;
    return 0;
}

}  // namespace sdl2
