// FileSource on the Windows C runtime: names are UTF-8 and opened as UTF-16,
// so Polish letters in a path reach the file system intact.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "file_source.h"

namespace textures {
namespace {

std::wstring Widen(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

const char* KindOf(unsigned mode) {
    switch (mode & _S_IFMT) {
        case _S_IFDIR: return "a directory";
        case _S_IFIFO: return "a FIFO";
        case _S_IFCHR: return "a character device";
        default: return "not a file of any known kind";
    }
}

Status FromErrno(int error, const std::wstring& wide) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return Fail(Reason::kNotFound);
        case EACCES: {
            // What the C runtime says of a directory; say so when stat can tell.
            struct _stat64 st;
            if (::_wstat64(wide.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG)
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
        // A name that is not UTF-8 names no file.
        const std::wstring wide = Widen(path);
        if (wide.empty()) {
            status_ = Fail(Reason::kNotFound);
            return;
        }
        // Opening does not block on Windows: a pipe with no server fails at once.
        fd_ = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
        if (fd_ < 0) {
            status_ = FromErrno(errno, wide);
            return;
        }
        struct _stat64 st;
        if (::_fstat64(fd_, &st) != 0) {
            status_ = FromErrno(errno, wide);
        } else if ((st.st_mode & _S_IFMT) != _S_IFREG) {
            status_ = Fail(Reason::kNotRegularFile, KindOf(st.st_mode));
        } else {
            size_ = static_cast<std::uint64_t>(st.st_size);
            buffer_.reset(new (std::nothrow) std::uint8_t[kMaxView]);
            if (!buffer_) status_ = Fail(Reason::kOutOfMemory, "no room for the read buffer");
        }
        if (!status_.ok()) {
            ::_close(fd_);
            fd_ = -1;
        }
    } catch (...) {
        // Only the texts can throw; the failure stands without them.
        if (status_.ok()) status_.reason = Reason::kOutOfMemory;
    }
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::_close(fd_);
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
    if (::_lseeki64(fd_, static_cast<__int64>(window_offset_ + window_size_), SEEK_SET) < 0) {
        read_error_ = errno;
        return {};
    }
    while (window_size_ < kMaxView && window_offset_ + window_size_ < size_) {
        const int n = ::_read(fd_, buffer_.get() + window_size_, static_cast<unsigned>(kMaxView - window_size_));
        if (n < 0) read_error_ = errno;
        if (n <= 0) break;
        window_size_ += static_cast<std::size_t>(n);
    }
    return {buffer_.get(), std::min(want, window_size_)};
}

}  // namespace textures
