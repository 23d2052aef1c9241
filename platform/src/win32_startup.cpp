#include "win32_startup.h"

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
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOutputCodePage) SetConsoleOutputCP(savedOutputCodePage);
}

// The C stream, its descriptor and the system's handle, all on CONOUT$.
void PointAtConsole(std::FILE* stream, DWORD which) {
    if (!std::freopen("CONOUT$", "w", stream)) return;
    const intptr_t h = _get_osfhandle(_fileno(stream));
    if (h != -1) SetStdHandle(which, reinterpret_cast<HANDLE>(h));
}

}  // namespace

bool AttachParentConsole() {
    const bool out = !LeadsSomewhere(STD_OUTPUT_HANDLE), err = !LeadsSomewhere(STD_ERROR_HANDLE);
    if (!out && !err) return false;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    if (out) PointAtConsole(stdout, STD_OUTPUT_HANDLE);
    if (err) PointAtConsole(stderr, STD_ERROR_HANDLE);
    // The console is the parent's: its code page is given back at exit.
    savedOutputCodePage = GetConsoleOutputCP();
    if (savedOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreOutputCodePage);
    return true;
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
    if (std::setlocale(LC_ALL, "")) return;
    // The runtime of MinGW's default build cannot take code page 65001;
    // only the numbers' conventions matter here, and they are the same in
    // the locale's own code page.
    const std::string name = UserLocaleName();
    if (!name.empty()) std::setlocale(LC_NUMERIC, name.c_str());
}

}  // namespace win32
