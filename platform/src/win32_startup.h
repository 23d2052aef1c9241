// What the process entry does on Windows before the program's WinMain runs:
// the command line as UTF-8, the console a windowed program was started
// from, and the user's number conventions.
#pragma once

#include <string>

namespace win32 {

// The arguments after the program's name, as WinMain receives them, in
// UTF-8: taken from the system's UTF-16 line, so they hold any name whatever
// the ANSI code page. The program's name is skipped as the C runtime does:
// up to the closing quote when quoted, else up to the first blank.
std::string ArgumentsOf(const wchar_t* commandLine);

// Started from cmd or PowerShell, a windowed program's standard output and
// error lead nowhere. Each one that does is pointed at the parent's console,
// when there is one. A console written to takes UTF-8 until the program
// ends (then its own code page comes back). Streams redirected to a file or
// pipe are left alone; started from Explorer nothing happens and no console
// window opens. True when a stream was pointed at a console.
bool AttachParentConsole();

// The C runtime's locale as the user's, for the decimal separator, but for
// the character type, which stays "C". Where the UTF-8 code page is the
// process's and the runtime cannot take it, the numbers still follow the
// user's conventions, through the locale's own ANSI code page.
void UseUserLocale();

// "Language_Country.codepage" of the user's locale with its ANSI code page,
// as the C runtime names locales; empty when the system does not say.
std::string UserLocaleName();

}  // namespace win32
