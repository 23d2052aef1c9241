// A pixel cap far below the loader's, so that one input never costs more
// than a few megabytes or a fraction of a second; every other rule is the
// loader's own.
#pragma once

#include "decoded_image.h"

inline constexpr textures::DecodeLimits kFuzzLimits{.max_side = 65535, .max_pixels = std::uint64_t{1} << 18};
