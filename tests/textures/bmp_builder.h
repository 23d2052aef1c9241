// The bitmap builder lives with the other test image files.
#pragma once

#include "test_images.h"

namespace bmptest = test_images;
