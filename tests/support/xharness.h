// xh: a small harness for end-to-end tests that drive real X11 programs the
// way a user does: start the program, find its window, send pointer and key
// input through XTest, and look at what is on the screen. One header per
// concern; this one brings them all.
#pragma once

#include "xh_display.h"
#include "xh_image.h"
#include "xh_input.h"
#include "xh_process.h"
