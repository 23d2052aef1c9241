/// @file
/// Why a texture did or did not load. The file reader and every decoder
/// answer with a Status, so the one line the loader writes to standard error
/// names the real cause, and a program can tell the causes apart.
#pragma once

#include <string>
#include <utility>

namespace textures {

/// The kind of failure, or kLoaded; Status::detail says more where noted.
enum class Reason {
    kLoaded,           ///< the picture was read
    kNotFound,         ///< no file of that name (an empty name included)
    kNotReadable,      ///< it exists but cannot be opened or read; detail: the system's error
    kNotRegularFile,   ///< a FIFO, socket, device or directory; detail: which
    kKernelFile,       ///< a file the kernel makes up when read (/proc, sysfs); detail: which file system
    kNotBitmap,        ///< no bitmap signature; detail: the format it looks like, if known
    kBitmapKind,       ///< a bitmap of a kind not read (bit count, compression, header size)
    kBadBitmap,        ///< a bitmap whose header contradicts itself
    kCutShort,         ///< the file ends before the picture's data does
    kBadJpeg,          ///< the JPEG library rejects the data; detail: its message
    kJpegKind,         ///< a JPEG colour space not read
    kBadProgression,   ///< progressive scans that break the progression rules
    kScanWork,         ///< scans that would cost more work than the picture warrants
    kNoScanData,       ///< a JPEG header with no scan data after it
    kTooLarge,         ///< past the side or pixel cap
    kTooLargeForFile,  ///< more pixels than the file's size can plausibly describe
    kOutOfMemory,      ///< the pixels could not be allocated
};

/// The outcome of a read: ReadPicture's answer.
struct Status {
    Reason reason = Reason::kLoaded;  ///< The kind of failure, kLoaded on success.
    std::string detail;               ///< What the reason's phrase ends with; may be empty.

    /// Whether the picture was read.
    bool ok() const noexcept { return reason == Reason::kLoaded; }
};

/// A failed Status, as the decoders make it.
inline Status Fail(Reason reason, std::string detail = {}) { return {reason, std::move(detail)}; }

/// The reason as the phrase the loader reports, e.g. "not found" or
/// "unsupported bitmap kind: 2 bits per pixel".
std::string Describe(const Status& status);

/// The enumerator's name without its scope, such as "kNotFound"; for logs
/// and test output.
const char* ReasonName(Reason reason) noexcept;

}  // namespace textures
