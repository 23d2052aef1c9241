// The 24-bit bitmap writer lives with the other test image files.
#pragma once

#include "test_images.h"

namespace prozel_tools = test_images;
