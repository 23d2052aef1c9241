#include "file_source.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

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

// The file systems whose files the kernel makes up as they are read: their
// sizes say nothing (most say 0), and reading some of them has effects or
// blocks. Null for any other.
template <typename Info>
const char* KernelFileSystem(const Info& fs) {
#ifdef __linux__
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC: return "the proc file system";
        case SYSFS_MAGIC: return "sysfs";
        case DEBUGFS_MAGIC: return "debugfs";
        case TRACEFS_MAGIC: return "tracefs";
        case SECURITYFS_MAGIC: return "securityfs";
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC: return "a cgroup file system";
        case EFIVARFS_MAGIC: return "efivarfs";
        case BPF_FS_MAGIC: return "the BPF file system";
        default: break;
    }
#else
    (void)fs;
#endif
    return nullptr;
}

// What a file's kind and file system make of it before a byte is read.
Status Check(const struct stat& st, const char* kernel_fs) {
    if (!S_ISREG(st.st_mode)) return Fail(Reason::kNotRegularFile, KindOf(st.st_mode));
    if (kernel_fs) return Fail(Reason::kKernelFile, kernel_fs);
    return {};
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
        // Looked at before it is opened: opening a device has effects of its
        // own (a pty allocated, a serial port's modem lines raised), whatever
        // is done with it afterwards.
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            status_ = FromErrno(errno, path);
            return;
        }
        const char* kernel_fs = nullptr;
#ifdef __linux__
        struct statfs fs;
        if (S_ISREG(st.st_mode) && ::statfs(path.c_str(), &fs) == 0) kernel_fs = KernelFileSystem(fs);
#endif
        status_ = Check(st, kernel_fs);
        if (!status_.ok()) return;
        // The name may have been pointed elsewhere since: O_NONBLOCK keeps a
        // FIFO with no writer from blocking open() for ever, O_NOCTTY keeps a
        // terminal from becoming ours, and the descriptor is checked again.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) {
            status_ = FromErrno(errno, path);
            return;
        }
        kernel_fs = nullptr;
#ifdef __linux__
        if (::fstatfs(fd_, &fs) == 0) kernel_fs = KernelFileSystem(fs);
#endif
        if (::fstat(fd_, &st) != 0) {
            status_ = FromErrno(errno, path);
        } else if (status_ = Check(st, kernel_fs); status_.ok()) {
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
