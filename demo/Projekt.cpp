// The program entry: the command line, the folder the textures are read
// from, then the application.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <Prozel/ProzelVersion.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "CommandLine.h"
#include "Komunikaty.h"
#include "Unit1.h"

// The data directory relative to the program's own, as installed: on
// Windows the textures lie beside the .exe.
#ifndef PROZEL_DEMO_DATADIR
#ifdef _WIN32
#define PROZEL_DEMO_DATADIR "."
#else
#define PROZEL_DEMO_DATADIR "../share/prozel"
#endif
#endif

namespace {
namespace fs = std::filesystem;

bool MaTekstury(const fs::path& katalog) {
    std::error_code ec;
    for (const char* plik : PlikiTekstur)
        if (fs::exists(katalog / plik, ec)) return true;
    return false;
}

// Paths and the program's UTF-8 strings: on Windows a narrow path would be
// read in the ANSI code page, which cannot hold every name.
fs::path Sciezka(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::string Utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The running program's own file; empty when the system does not say.
fs::path Program() {
#ifdef _WIN32
    // GetModuleFileNameW truncates silently: a full buffer means try larger.
    std::wstring nazwa(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, nazwa.data(), static_cast<DWORD>(nazwa.size()));
        if (n == 0) return {};
        if (n < nazwa.size()) return fs::path(nazwa.substr(0, n));
        if (nazwa.size() >= 32768) return {};
        nazwa.resize(nazwa.size() * 2);
    }
#else
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : program;
#endif
}

// Beside the running program, found from the program itself so that a
// build-tree binary, which has none, keeps reading the working directory.
fs::path KatalogDanych() {
    const fs::path program = Program();
    if (program.empty()) return {};
    fs::path dane = (program.parent_path() / PROZEL_DEMO_DATADIR).lexically_normal();
    // "." leaves a trailing separator, which the help would show.
    if (!dane.has_filename() && dane.has_relative_path()) dane = dane.parent_path();
    return dane;
}

// The language when no locale variable says one.
Jezyk JezykSystemu() {
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_POLISH ? Jezyk::Polski : Jezyk::Angielski;
#else
    return Jezyk::Angielski;
#endif
}

// A text of the command line in the user's language.
const char* Tekst(const char* angielski, const char* polski) {
    static const Jezyk jezyk = JezykKomunikatow(JezykSystemu());
    return jezyk == Jezyk::Polski ? polski : angielski;
}

void Pomoc() {
    const fs::path dane = KatalogDanych();
    std::printf(Tekst("Usage: prozel-demo [OPTION] [FOLDER]\n"
                      "A turning, lit cube with the textures tekstura1.bmp, tekstura2.bmp and\n"
                      "tekstura3.bmp.\n"
                      "\n"
                      "The textures are read from FOLDER when one is given. Without one: from the\n"
                      "working directory when it holds any of these files, and otherwise from the\n"
                      "program's data directory (%s).\n"
                      "\n"
                      "  -h, --help     print this help and exit\n"
                      "      --version  print the version and exit\n",
                      "Użycie: prozel-demo [OPCJA] [FOLDER]\n"
                      "Obracający się, oświetlony sześcian z teksturami tekstura1.bmp, tekstura2.bmp\n"
                      "i tekstura3.bmp.\n"
                      "\n"
                      "Tekstury są czytane z FOLDERU, gdy go podano. Bez niego: z bieżącego katalogu,\n"
                      "gdy jest w nim choć jeden z tych plików, a w przeciwnym razie z katalogu danych\n"
                      "programu (%s).\n"
                      "\n"
                      "  -h, --help     wypisuje tę pomoc i kończy\n"
                      "      --version  wypisuje wersję i kończy\n"),
                dane.empty() ? PROZEL_DEMO_DATADIR : Utf8(dane).c_str());
}

// Makes the folder the textures are read from the working directory; the
// loader is given the plain names. False, with the reason on standard error,
// when a folder named on the command line cannot be entered.
bool UstawKatalogTekstur(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) {
        fs::current_path(Sciezka(folder), ec);
        if (ec) std::fprintf(stderr, "prozel-demo: %s: %s\n", folder.c_str(), ec.message().c_str());
        return !ec;
    }
    if (MaTekstury(".")) return true;
    const fs::path dane = KatalogDanych();
    if (!dane.empty() && MaTekstury(dane)) fs::current_path(dane, ec);
    return true;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    std::string folder;
    bool maFolder = false, opcje = true;
    for (const std::string& arg : CommandLineToArgs(lpCmdLine)) {
        if (opcje && arg == "--") {
            opcje = false;
        } else if (opcje && (arg == "-h" || arg == "--help")) {
            Pomoc();
            return 0;
        } else if (opcje && arg == "--version") {
            std::printf("prozel-demo %s\n", PROZEL_VERSION_STRING);
            return 0;
        } else if (opcje && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr,
                         Tekst("prozel-demo: unknown option %s (--help prints the help)\n",
                               "prozel-demo: nieznana opcja %s (--help wypisuje pomoc)\n"),
                         arg.c_str());
            return 2;
        } else if (maFolder) {
            std::fprintf(stderr, "%s",
                         Tekst("prozel-demo: only one FOLDER (--help prints the help)\n",
                               "prozel-demo: tylko jeden FOLDER (--help wypisuje pomoc)\n"));
            return 2;
        } else {
            folder = arg;
            maFolder = true;
        }
    }
    if (maFolder && folder.empty()) {
        std::fprintf(stderr, "%s", Tekst("prozel-demo: empty folder name\n", "prozel-demo: pusta nazwa folderu\n"));
        return 2;
    }
    if (!UstawKatalogTekstur(folder)) return 1;

    // A failed start-up is shown with its reason, as the loop shows what a
    // handler throws, and ends with status 1.
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
        return 1;
    }
    return 0;
}
