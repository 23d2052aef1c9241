// The pixel work behind BudujMipmapy, without GL: internal, for the tests
// and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textures {

// The power of two nearest n (n >= 1); from one and a half times a power of
// two on, the next one up.
int NearestPowerOfTwo(int n) noexcept;

// One side's image of RGBA bytes: `stride` bytes from one row to the next.
struct RgbaView {
    const std::uint8_t* pixels;
    int width, height;
    std::size_t stride;
};

// Resamples `in` to out_width x out_height RGBA pixels (rows without
// padding) by the area each output pixel covers, truncating, as GLU does,
// quirks included: when only the width changes, the last row comes out
// black.
void Resample(const RgbaView& in, std::uint8_t* out, int out_width, int out_height, int threads);

// The next mipmap level of `in`: each pixel the rounded mean of 2 x 2, or
// the truncated mean of 2 once a side is 1.
void Halve(const RgbaView& in, std::uint8_t* out, int threads);

// Worker threads worth starting on this machine.
int WorkerThreads() noexcept;

}  // namespace textures
