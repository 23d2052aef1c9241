// Large pixel buffers given back off the calling thread.
#pragma once

#include <cstdint>

namespace textures {

// Releases `pixels` (made with the array form of new, `count` elements) with
// the array form of delete. A large one is released on a short-lived thread
// of its own: giving tens of megabytes back to the system takes several
// milliseconds (9 ms for 48 MB here), which the GUI thread would otherwise
// wait out between two textures. Where no thread can be had, at once.
void ReleaseLater(std::uint32_t* pixels, std::uint64_t count) noexcept;

}  // namespace textures
