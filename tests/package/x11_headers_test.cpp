// The form's headers with the X11 ones in one program, in either order. Each
// x11_*.cpp beside this one is compiled as a program outside the project
// would be, without the plain name Screen; this file has it.
#include <gtest/gtest.h>

#include <cstddef>

#include "Prozel.h"
#include "x11_headers.h"

namespace {
TEST(X11Headers, EveryOrderSeesTheFormLibrarysScreen) {
    for (const X11Order& o : X11Orders()) {
        EXPECT_EQ(o.screen(), Screen) << o.name;
        EXPECT_EQ(o.screen(), Forms::Screen) << o.name;
    }
}

TEST(X11Headers, EveryOrderSeesXlibsScreenType) {
    // Xlib's Screen is a struct of more than a dozen members.
    for (const X11Order& o : X11Orders()) EXPECT_GT(o.xlibScreenSize(), 8 * sizeof(void*)) << o.name;
    EXPECT_EQ(X11Orders().size(), 6u);
}
}  // namespace
