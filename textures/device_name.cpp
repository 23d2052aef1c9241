#include "device_name.h"

#include <array>

namespace textures {
namespace {

constexpr const char* kCharacterDevice = "a character device";
constexpr const char* kPipe = "a FIFO";
constexpr const char* kDevice = "a device";

bool Separator(char c) { return c == '\\' || c == '/'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The path's first component and what follows its separator.
std::string_view First(std::string_view path, std::string_view* rest = nullptr) {
    std::size_t end = 0;
    while (end < path.size() && !Separator(path[end])) ++end;
    if (rest) *rest = end < path.size() ? path.substr(end + 1) : std::string_view{};
    return path.substr(0, end);
}

bool DriveLetter(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// The digit of COMn and LPTn: 0 to 9, or ¹, ² or ³ in UTF-8.
bool PortDigit(std::string_view s) {
    if (s.size() == 1) return s[0] >= '0' && s[0] <= '9';
    return s.size() == 2 && s[0] == '\xC2' && (s[1] == '\xB9' || s[1] == '\xB2' || s[1] == '\xB3');
}

// Whether the last component names a device: what comes before its first
// dot or colon, trailing spaces dropped, as Windows reads it.
bool ReservedName(std::string_view component) {
    std::size_t end = 0;
    while (end < component.size() && component[end] != '.' && component[end] != ':') ++end;
    while (end > 0 && component[end - 1] == ' ') --end;
    const std::string_view base = component.substr(0, end);
    static constexpr std::array<std::string_view, 6> kNames = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (std::string_view n : kNames)
        if (SameLetters(base, n)) return true;
    if (base.size() < 4) return false;
    const std::string_view stem = base.substr(0, 3);
    return (SameLetters(stem, "com") || SameLetters(stem, "lpt")) && PortDigit(base.substr(3));
}

// \\server\share\...: the pipe and mailslot shares are no files.
const char* ShareKind(std::string_view afterServer) {
    const std::string_view share = First(afterServer);
    if (SameLetters(share, "pipe")) return kPipe;
    if (SameLetters(share, "mailslot")) return kDevice;
    return nullptr;
}

}  // namespace

const char* WindowsDeviceKind(std::string_view name) noexcept {
    std::string_view path = name;
    if (path.size() >= 4 && Separator(path[0]) && Separator(path[3]) &&
        ((Separator(path[1]) && (path[2] == '.' || path[2] == '?')) || (path[1] == '?' && path[2] == '?'))) {
        const bool local = path[2] == '.';
        path = path.substr(4);
        std::string_view rest;
        const std::string_view first = First(path, &rest);
        if (!local && DriveLetter(first) && first.size() == 2) {
            // \\?\C:\...: a file path without the name rules applied.
        } else if (!local && SameLetters(first, "unc")) {
            First(rest, &rest);  // the server
            if (const char* kind = ShareKind(rest)) return kind;
            path = rest;
        } else {
            if (SameLetters(first, "pipe")) return kPipe;
            return ReservedName(first) ? kCharacterDevice : kDevice;
        }
    } else if (path.size() >= 2 && Separator(path[0]) && Separator(path[1])) {
        std::string_view rest;
        First(path.substr(2), &rest);  // the server
        if (const char* kind = ShareKind(rest)) return kind;
    }
    // A separator at the end names the same thing as without it.
    while (!path.empty() && Separator(path.back())) path.remove_suffix(1);
    std::size_t last = path.size();
    while (last > 0 && !Separator(path[last - 1])) --last;
    std::string_view component = path.substr(last);
    // C:NUL is NUL on drive C's current folder.
    if (last == 0 && DriveLetter(component)) component = component.substr(2);
    return ReservedName(component) ? kCharacterDevice : nullptr;
}

}  // namespace textures
