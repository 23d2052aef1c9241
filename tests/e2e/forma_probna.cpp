// A program of its own, with its own main(), for the whole-program runs: a
// TProzel form whose behaviour the first argument chooses, reporting what it
// sees on standard output, one line at a time.
//
//   rzuca     the scene hook throws on every frame, and the scene turns
//   odmawia   OnClose refuses the first close request
//   mysz      every mouse button message, as "WM 0x201 x y"
//   klawisze  every key message, as "KEY 0x100 key"
//   ekran     on S, the screen's size, as "Screen 1024x768"; on Q, exit(0)
//             from inside the handler
//   czeka     its window made, prints "czekam" and waits 1 s without the
//             loop before Run shows it
//   zapisuje  OnClose saves for 3 s: 31 lines, 0.1 s apart, into the file
//             the second argument names, and prints "zapisane"
//   zawiesza  OnClose never returns
//   rozwidla  forks a worker that does not exec and waits for ever, and
//             prints "worker PID"
//   rozmiar   on R, SetClientSize(400, 300); on S, the client size, as
//             "Client 400x300"
//
// Every mode prints "OnClose n" for each OnClose and "koniec" when Run
// returns. It never destroys its form: that is left to the program's exit.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Prozel.h"

namespace {
std::string tryb;
std::string plik;

void Wypisz(const std::string& linia) {
    std::printf("%s\n", linia.c_str());
    std::fflush(stdout);
}

class TFormaProbna : public TProzel {
public:
    explicit TFormaProbna(TComponent* Owner) : TProzel(Owner) {
        OnClose = [this](TObject*, TCloseAction& Action) {
            ++FZamkniecia;
            Wypisz("OnClose " + std::to_string(FZamkniecia));
            if (tryb == "odmawia" && FZamkniecia == 1) Action = caNone;
            if (tryb == "zapisuje") Zapisz();
            if (tryb == "zawiesza")
                for (;;) pause();
        };
        if (tryb == "czeka") {
            Handle();
            Wypisz("czekam");
            sleep(1);
        }
        if (tryb == "rozwidla") {
            const pid_t worker = fork();
            if (worker == 0)
                for (;;) pause();
            Wypisz("worker " + std::to_string(worker));
        }
        if (tryb == "rzuca") UstawSzybkoscObrotow(10.0f, 1.0f, 0.0f);
        if (tryb == "ekran")
            OnKeyDown = [](TObject*, WORD& Key, TShiftState) {
                if (Key == 'S')
                    Wypisz("Screen " + std::to_string(Screen->Width()) + "x" + std::to_string(Screen->Height()));
                if (Key == 'Q') std::exit(0);
            };
        if (tryb == "rozmiar")
            OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
                if (Key == 'R') SetClientSize(400, 300);
                if (Key == 'S')
                    Wypisz("Client " + std::to_string(ClientWidth()) + "x" + std::to_string(ClientHeight()));
            };
    }
    void RysujScene() override {
        if (tryb == "rzuca") (void)std::vector<int>{}.at(3);
    }
    void WndProc(TMessage& Message) override {
        const unsigned m = Message.Msg;
        if (tryb == "mysz" && m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) {
            char linia[64];
            std::snprintf(linia, sizeof linia, "WM 0x%x %d %d", m, static_cast<short>(LOWORD(Message.LParam)),
                          static_cast<short>(HIWORD(Message.LParam)));
            Wypisz(linia);
        }
        if (tryb == "klawisze" && m >= WM_KEYDOWN && m <= WM_SYSKEYUP) {
            char linia[64];
            std::snprintf(linia, sizeof linia, "KEY 0x%x %u", m, static_cast<unsigned>(Message.WParam));
            Wypisz(linia);
        }
        TProzel::WndProc(Message);
        if (tryb == "klawisze" && m == WM_SYSCOMMAND) Wypisz(FPelnyEkran ? "pelny" : "zwykly");
    }

private:
    static void Zapisz() {
        FILE* f = std::fopen(plik.c_str(), "w");
        if (!f) return;
        for (int n = 1; n <= 31; ++n) {
            std::fprintf(f, "linia %d\n", n);
            std::fflush(f);
            if (n < 31) usleep(100000);
        }
        std::fclose(f);
        Wypisz("zapisane");
    }
    int FZamkniecia = 0;
};

TFormaProbna* Forma = nullptr;
}  // namespace

int main(int argc, char** argv) {
    tryb = argc > 1 ? argv[1] : "";
    plik = argc > 2 ? argv[2] : "";
    Application->Initialize();
    Application->CreateForm(Forma);
    Application->Run();
    Wypisz("koniec");
    return Application->ExitCode;
}
