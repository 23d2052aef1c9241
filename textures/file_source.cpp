#include "file_source.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textures {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a file of any known kind";
}

Status FromErrno(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return Fail(Reason::kNotFound);
        case ENXIO:
        case EOPNOTSUPP: {
            // What open() says of a socket; say what it is when stat can tell.
            struct stat st;
            if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
                return Fail(Reason::kNotRegularFile, KindOf(st.st_mode));
            break;
        }
        default: break;
    }
    return Fail(Reason::kNotReadable, std::strerror(error));
}

}  // namespace

FileSource::FileSource(const std::string& path) noexcept {
    try {
        if (path.empty()) {
            status_ = Fail(Reason::kNotFound);
            return;
        }
        // O_NONBLOCK only matters for what is not a regular file: open() on a
        // FIFO with no writer would otherwise wait for one for ever.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) {
            status_ = FromErrno(errno, path);
            return;
        }
        struct stat st;
        if (::fstat(fd_, &st) != 0) {
            status_ = FromErrno(errno, path);
        } else if (!S_ISREG(st.st_mode)) {
            status_ = Fail(Reason::kNotRegularFile, KindOf(st.st_mode));
        } else {
            // Back to ordinary reads for the file itself.
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
            size_ = static_cast<std::uint64_t>(st.st_size);
            buffer_.reset(new (std::nothrow) std::uint8_t[kMaxView]);
            if (!buffer_) status_ = Fail(Reason::kOutOfMemory, "no room for the read buffer");
        }
        if (!status_.ok()) {
            ::close(fd_);
            fd_ = -1;
        }
    } catch (...) {
        // Only the texts can throw; the failure stands without them.
        if (status_.ok()) status_.reason = Reason::kOutOfMemory;
    }
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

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
        const ssize_t n = ::pread(fd_, buffer_.get() + window_size_, kMaxView - window_size_,
                                  static_cast<off_t>(window_offset_ + window_size_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_error_ = errno;
        if (n <= 0) break;
        window_size_ += static_cast<std::size_t>(n);
    }
    return {buffer_.get(), std::min(want, window_size_)};
}

}  // namespace textures
