// The program entry: the command line, the folder the textures are read
// from, then the application.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <Prozel/ProzelVersion.h>

#include "CommandLine.h"
#include "Unit1.h"

// The data directory relative to the program's own, as installed.
#ifndef PROZEL_DEMO_DATADIR
#define PROZEL_DEMO_DATADIR "../share/prozel"
#endif

namespace {
namespace fs = std::filesystem;

// The names TForm1 reads from the working directory.
const char* const PlikiTekstur[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};

bool MaTekstury(const fs::path& katalog) {
    std::error_code ec;
    for (const char* plik : PlikiTekstur)
        if (fs::exists(katalog / plik, ec)) return true;
    return false;
}

// Beside the running program, found from the program itself so that a
// build-tree binary, which has none, keeps reading the working directory.
fs::path KatalogDanych() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return {};
    return (program.parent_path() / PROZEL_DEMO_DATADIR).lexically_normal();
}

void Pomoc() {
    const fs::path dane = KatalogDanych();
    std::printf(
        "Użycie: prozel-demo [OPCJA] [FOLDER]\n"
        "Obracający się, oświetlony sześcian z teksturami tekstura1.bmp, tekstura2.bmp\n"
        "i tekstura3.bmp.\n"
        "\n"
        "Tekstury są czytane z FOLDERU, gdy go podano. Bez niego: z bieżącego katalogu,\n"
        "gdy jest w nim choć jeden z tych plików, a w przeciwnym razie z katalogu danych\n"
        "programu (%s).\n"
        "\n"
        "  -h, --help     wypisuje tę pomoc i kończy\n"
        "      --version  wypisuje wersję i kończy\n",
        dane.empty() ? PROZEL_DEMO_DATADIR : dane.string().c_str());
}

// Makes the folder the textures are read from the working directory; the
// loader is given the plain names. False, with the reason on standard error,
// when a folder named on the command line cannot be entered.
bool UstawKatalogTekstur(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) {
        fs::current_path(folder, ec);
        if (ec) std::fprintf(stderr, "prozel-demo: %s: %s\n", folder.c_str(), ec.message().c_str());
        return !ec;
    }
    if (MaTekstury(".")) return true;
    const fs::path dane = KatalogDanych();
    if (!dane.empty() && MaTekstury(dane)) fs::current_path(dane, ec);
    return true;
}
// Shows an exception that ended the start-up the way the application shows
// any; when even that cannot be had (no memory for the text), its text goes
// to standard error.
void PokazWyjatek(const char* tekst) {
    try {
        Exception E(tekst);
        Application->ShowException(&E);
    } catch (...) {
        std::fprintf(stderr, "prozel-demo: %s\n", tekst);
    }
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
            std::fprintf(stderr, "prozel-demo: nieznana opcja %s (--help wypisuje pomoc)\n", arg.c_str());
            return 2;
        } else if (maFolder) {
            std::fprintf(stderr, "prozel-demo: tylko jeden FOLDER (--help wypisuje pomoc)\n");
            return 2;
        } else {
            folder = arg;
            maFolder = true;
        }
    }
    if (maFolder && folder.empty()) {
        std::fprintf(stderr, "prozel-demo: pusta nazwa folderu\n");
        return 2;
    }
    if (!UstawKatalogTekstur(folder)) return 1;

    // A failed start-up is shown with its reason and ends with status 1. An
    // exception of no known class has no text to show.
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (Exception& E) {
        PokazWyjatek(E.Message.c_str());
        return 1;
    } catch (std::exception& e) {
        PokazWyjatek(e.what());
        return 1;
    } catch (...) {
        PokazWyjatek("");
        return 1;
    }
    return 0;
}
