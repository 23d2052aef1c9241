// FileSource on the Windows C runtime: names are UTF-8 and opened as UTF-16,
// so Polish letters in a path reach the file system intact. Names of devices
// and pipes are refused before anything is opened.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "device_name.h"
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
        // Refused before it is opened, as a device is on Linux: opening a
        // serial line changes its state, a console or a pipe is taken.
        if (const char* kind = WindowsDeviceKind(path)) {
            status_ = Fail(Reason::kNotRegularFile, kind);
            return;
        }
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

long FileSource::ReadAt(std::uint8_t* into, std::size_t count, std::uint64_t at) noexcept {
    if (::_lseeki64(fd_, static_cast<__int64>(at), SEEK_SET) < 0) return -1;
    return ::_read(fd_, into, static_cast<unsigned>(count));
}

}  // namespace textures
