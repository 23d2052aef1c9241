// Reads a file through a window of ByteSource::kMaxView bytes, so a decode
// holds only its output in memory, never the whole file.
#pragma once

#include <memory>
#include <string>

#include "decoded_image.h"
#include "load_status.h"

namespace textures {

class FileSource final : public ByteSource {
public:
    // Looks at the name before opening it: a FIFO, a device or a socket
    // fails without ever being opened, and so does a file of /proc, sysfs
    // and the like; on Windows, so do the names of devices and pipes
    // (device_name.h). The descriptor is checked again once open, for a
    // name changed in between; that open does not block.
    explicit FileSource(const std::string& path) noexcept;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // False when the file could not be opened as a regular file; Status()
    // then says why.
    bool IsOpen() const noexcept { return fd_ >= 0 && buffer_; }
    const textures::Status& Status() const noexcept { return status_; }
    // A read failed (as opposed to the file simply ending); the system's error.
    int ReadError() const noexcept { return read_error_; }

    std::uint64_t Size() const noexcept override { return size_; }
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t want) noexcept override;

private:
    // Up to `count` bytes at `at` into `into`: the number read, 0 at the end,
    // -1 with errno set on a failure. Each platform's source provides it; the
    // window logic in file_source_view.cpp is shared.
    long ReadAt(std::uint8_t* into, std::size_t count, std::uint64_t at) noexcept;

    int fd_ = -1;
    textures::Status status_;
    int read_error_ = 0;
    std::uint64_t size_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t window_offset_ = 0;
    std::size_t window_size_ = 0;
};

}  // namespace textures
