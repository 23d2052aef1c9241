#include "release_later.h"

#include <thread>

namespace textures {

void ReleaseLater(std::uint32_t* pixels, std::uint64_t count) noexcept {
    // Below this the allocator keeps the memory, or unmapping it costs less
    // than starting a thread.
    constexpr std::uint64_t kWorthAThread = 1u << 20;
    if (pixels && count >= kWorthAThread) {
        try {
            std::thread([pixels] { delete[] pixels; }).detach();
            return;
        } catch (...) {
        }
    }
    delete[] pixels;
}

}  // namespace textures
