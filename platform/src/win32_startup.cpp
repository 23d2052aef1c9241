#include "win32_startup.h"

#include <fcntl.h>
#include <io.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "win32_internal.h"

namespace win32 {

std::string ArgumentsOf(const wchar_t* commandLine) {
    if (!commandLine) return {};
    // The quote and the blanks are ASCII, so the name is skipped as well in
    // UTF-8 as in UTF-16.
    const std::string line = Narrow(commandLine);
    std::size_t i = 0;
    if (i < line.size() && line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') ++i;
        if (i < line.size()) ++i;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.substr(i);
}

namespace {

// Whether the system handle of the stream leads somewhere.
bool LeadsSomewhere(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

UINT savedOutputCodePage = 0;

void RestoreOutputCodePage() {
    // What is still buffered is written in UTF-8 first.
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOutputCodePage) SetConsoleOutputCP(savedOutputCodePage);
}

// The C stream, its descriptor and the system's handle, all on CONOUT$.
void PointAtConsole(std::FILE* stream, DWORD which) {
    const int descriptor = which == STD_OUTPUT_HANDLE ? 1 : 2;
    if (!std::freopen("CONOUT$", "w", stream)) {
        // Wine's runtime reopens no stream that had no descriptor at start:
        // the descriptor is made here and given to the stream.
        const HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
        if (fd < 0) {
            CloseHandle(h);
            return;
        }
        if (fd != descriptor) {
            _dup2(fd, descriptor);
            _close(fd);
        }
#ifndef _UCRT
        if (_fileno(stream) < 0) stream->_file = descriptor;
#endif
    }
    const intptr_t h = _get_osfhandle(_fileno(stream));
    if (h != -1 && h != -2) SetStdHandle(which, reinterpret_cast<HANDLE>(h));
}

bool IsConsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The C runtime writes a console stream in text mode a byte at a time or
// through its locale's conversion (Wine's), both of which garble UTF-8:
// binary, so the bytes go as they are (the console starts a new line at a
// bare LF), and buffered, so a letter is never split between two writes.
void WriteBytesAsTheyAre(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
    std::setvbuf(stream, nullptr, _IOFBF, 4096);
}

}  // namespace

bool AttachParentConsole() {
    const bool out = !LeadsSomewhere(STD_OUTPUT_HANDLE), err = !LeadsSomewhere(STD_ERROR_HANDLE);
    if (out || err) {
        // Refused as "access denied" when the process is on a console
        // already (Wine puts a windowed program on its parent's): as good.
        if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
        if (out) PointAtConsole(stdout, STD_OUTPUT_HANDLE);
        if (err) PointAtConsole(stderr, STD_ERROR_HANDLE);
    }
    // The texts are UTF-8; the console is the parent's, so its code page is
    // given back at exit.
    const bool outConsole = IsConsole(STD_OUTPUT_HANDLE), errConsole = IsConsole(STD_ERROR_HANDLE);
    if (outConsole) WriteBytesAsTheyAre(stdout);
    if (errConsole) WriteBytesAsTheyAre(stderr);
    if (outConsole || errConsole) {
        const UINT before = GetConsoleOutputCP();
        if (before && before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            savedOutputCodePage = before;
            std::atexit(RestoreOutputCodePage);
        }
    }
    return out || err;
}

std::string UserLocaleName() {
    wchar_t language[LOCALE_NAME_MAX_LENGTH], country[LOCALE_NAME_MAX_LENGTH], codePage[16];
    if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SENGLISHLANGUAGENAME, language, LOCALE_NAME_MAX_LENGTH) ||
        !GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SENGLISHCOUNTRYNAME, country, LOCALE_NAME_MAX_LENGTH) ||
        !GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, codePage, 16))
        return {};
    // A locale without an ANSI code page of its own (a Unicode-only one) says 0.
    if (std::wstring(codePage) == L"0") return {};
    return Narrow(language) + "_" + Narrow(country) + "." + Narrow(codePage);
}

void UseUserLocale() {
    // Every part but the character type: the program's narrow strings are
    // UTF-8 whatever the user's code page, and the runtime converts what it
    // writes to a console by LC_CTYPE.
    std::string name;
    for (int category : {LC_COLLATE, LC_MONETARY, LC_NUMERIC, LC_TIME}) {
        if (std::setlocale(category, "")) continue;
        // MinGW's default runtime cannot take code page 65001, the process's
        // under the UTF-8 manifest; the conventions are the same in the
        // locale's own ANSI code page.
        if (name.empty()) name = UserLocaleName();
        if (!name.empty()) std::setlocale(category, name.c_str());
    }
}

}  // namespace win32
