// Reads a file through a window of ByteSource::kMaxView bytes, so a decode
// holds only its output in memory, never the whole file.
#pragma once

#include <memory>
#include <string>

#include "decoded_image.h"

namespace textures {

class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::string& path) noexcept;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // False when the file could not be opened as a regular file.
    bool IsOpen() const noexcept { return fd_ >= 0 && buffer_; }
    std::uint64_t Size() const noexcept override { return size_; }
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t want) noexcept override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t window_offset_ = 0;
    std::size_t window_size_ = 0;
};

}  // namespace textures
