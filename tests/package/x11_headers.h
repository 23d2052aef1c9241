// One entry for each translation unit that includes the X11 headers.
#pragma once

#include <cstddef>
#include <vector>

class TScreen;

struct X11Order {
    const char* name;
    TScreen* (*screen)();
    std::size_t (*xlibScreenSize)();
};

std::vector<X11Order> X11Orders();
