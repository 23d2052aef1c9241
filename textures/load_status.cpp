/*
 * Turns a load's outcome into text in two forms: a phrase for the reader of an error line, with
 * the detail joined on, and the bare enumerator name. Each form has its own switch with no
 * default, so a new Reason needs a case in both.
 */
#include "load_status.h"

namespace textures {

// Builds a new std::string, so unlike ReasonName it can throw when memory runs out.
std::string Describe(const Status& s) {
    const char* phrase = "loaded";
    switch (s.reason) {
        case Reason::kLoaded: phrase = "loaded"; break;
        case Reason::kNotFound: phrase = "not found"; break;
        case Reason::kNotReadable: phrase = "not readable"; break;
        case Reason::kNotRegularFile: phrase = "not a regular file"; break;
        case Reason::kKernelFile: phrase = "not a stored file"; break;
        case Reason::kNotBitmap: phrase = "not a Windows bitmap"; break;
        case Reason::kBitmapKind: phrase = "unsupported bitmap kind"; break;
        case Reason::kBadBitmap: phrase = "bad bitmap"; break;
        // LoadFile replaces a decoder's kCutShort with kNotReadable when the file met a read
        // error.
        case Reason::kCutShort: phrase = "cut short"; break;
        case Reason::kBadJpeg: phrase = "bad JPEG"; break;
        case Reason::kJpegKind: phrase = "unsupported JPEG kind"; break;
        case Reason::kBadProgression: phrase = "bad JPEG progression"; break;
        case Reason::kScanWork: phrase = "JPEG scans too costly"; break;
        case Reason::kNoScanData: phrase = "JPEG without scan data"; break;
        case Reason::kTooLarge: phrase = "too large"; break;
        case Reason::kTooLargeForFile: phrase = "too large for its file"; break;
        case Reason::kOutOfMemory: phrase = "out of memory"; break;
    }
    // An empty detail leaves no trailing colon: Fail(Reason::kOutOfMemory) gives just "out of
    // memory".
    return s.detail.empty() ? std::string(phrase) : std::string(phrase) + ": " + s.detail;
}

// Returns string literals, so the result stays valid after the call and must not be freed.
const char* ReasonName(Reason reason) noexcept {
    switch (reason) {
        case Reason::kLoaded: return "kLoaded";
        case Reason::kNotFound: return "kNotFound";
        case Reason::kNotReadable: return "kNotReadable";
        case Reason::kNotRegularFile: return "kNotRegularFile";
        case Reason::kKernelFile: return "kKernelFile";
        case Reason::kNotBitmap: return "kNotBitmap";
        case Reason::kBitmapKind: return "kBitmapKind";
        case Reason::kBadBitmap: return "kBadBitmap";
        case Reason::kCutShort: return "kCutShort";
        case Reason::kBadJpeg: return "kBadJpeg";
        case Reason::kJpegKind: return "kJpegKind";
        case Reason::kBadProgression: return "kBadProgression";
        case Reason::kScanWork: return "kScanWork";
        case Reason::kNoScanData: return "kNoScanData";
        case Reason::kTooLarge: return "kTooLarge";
        case Reason::kTooLargeForFile: return "kTooLargeForFile";
        case Reason::kOutOfMemory: return "kOutOfMemory";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer; the result is
    // never null.
    return "?";
}

}  // namespace textures
