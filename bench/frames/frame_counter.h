// The page frame_probe shares with frame_bench.
#pragma once

#include <atomic>
#include <cstdint>

namespace frame_bench {
struct Counter {
    std::atomic<std::uint64_t> swaps;
    std::atomic<std::int32_t> width, height;
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int32_t>::is_always_lock_free,
              "shared between processes");
}  // namespace frame_bench
