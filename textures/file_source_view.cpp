// The read window both platforms' file readers share; each provides only
// ReadAt.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_source.h"

namespace textures {

std::span<const std::uint8_t> FileSource::View(std::uint64_t offset, std::size_t want) noexcept {
    if (!IsOpen() || offset >= size_) return {};
    want = static_cast<std::size_t>(std::min<std::uint64_t>({want, kMaxView, size_ - offset}));
    const std::uint64_t window_end = window_offset_ + window_size_;
    if (offset >= window_offset_ && offset + want <= window_end)
        return {buffer_.get() + (offset - window_offset_), want};

    // Keep what the window already holds from `offset` on, then fill it up.
    std::size_t kept = 0;
    if (offset >= window_offset_ && offset < window_end) {
        kept = static_cast<std::size_t>(window_end - offset);
        std::memmove(buffer_.get(), buffer_.get() + (offset - window_offset_), kept);
    }
    window_offset_ = offset;
    window_size_ = kept;
    while (window_size_ < kMaxView && window_offset_ + window_size_ < size_) {
        const long n = ReadAt(buffer_.get() + window_size_, kMaxView - window_size_, window_offset_ + window_size_);
        if (n < 0) read_error_ = errno;
        if (n <= 0) break;
        window_size_ += static_cast<std::size_t>(n);
    }
    return {buffer_.get(), std::min(want, window_size_)};
}

}  // namespace textures
