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

long FileSource::ReadAt(std::uint8_t* into, std::size_t count, std::uint64_t at) noexcept {
    for (;;) {
        const ssize_t n = ::pread(fd_, into, count, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

}  // namespace textures
