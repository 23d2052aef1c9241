// A form of our own on the installed framework: a coloured pyramid that turns
// on a grey background, with the room and the axes switched on. The form's
// header comes before the window system's here and after it in
// x11_first.cpp (Linux) or windows_first.cpp (Windows).
#include <Prozel/Prozel.h>
#include <Prozel/ProzelVersion.h>

#include <GL/gl.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

static_assert(PROZEL_VERSION_MAJOR == 1);

// The screens there are: the X server's (-1 without a server), or the
// monitors on Windows.
int LiczbaEkranow();

class TPiramida : public TProzel {
public:
    explicit TPiramida(TComponent* Owner) : TProzel(Owner) {
        SetKolorTla(0x00404040);
        FNieruchomyPokoj = true;
        FPokazOsie = true;
        UstawSzybkoscObrotow(5.0f, 0.0f, 0.0f);
    }

    void RysujScene() override {
        const float v[5][3] = {{0, 1.5f, 0}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}};
        const GLubyte kolory[4][3] = {{255, 64, 64}, {64, 255, 64}, {64, 64, 255}, {255, 255, 64}};
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 4; ++i) {
            const float* a = v[1 + i];
            const float* b = v[1 + (i + 1) % 4];
            glColor3ubv(kolory[i]);
            glNormal3f(a[0] + b[0], 0.5f, a[2] + b[2]);
            glVertex3fv(v[0]);
            glVertex3fv(a);
            glVertex3fv(b);
        }
        glEnd();
    }

    void UstawSwiatla() override {
        const GLfloat rozproszone[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, rozproszone);
        glEnable(GL_LIGHT0);
    }
};

TPiramida* Piramida = nullptr;

// Three questions whose answers are the form library's on every platform:
// does a timer with Interval 0 tick; does a box hook that throws while a
// handler's exception is shown end the loop; does a second timer due
// together with one that calls Terminate still tick.
void Tabela() {
    int zero = 0, zegar = 0;
    {
        TTimer bezInterwalu(nullptr);
        bezInterwalu.SetInterval(0);
        bezInterwalu.OnTimer = [&](TObject*) { ++zero; };
        TTimer odliczanie(nullptr);
        odliczanie.SetInterval(10);
        odliczanie.OnTimer = [&](TObject*) {
            if (++zegar == 10) Application->Terminate();
        };
        while (Application->HandleMessage()) {
        }
        Application->ResetTerminated();
    }
    bool uciekl = false;
    {
        SetModalBoxHook([](const std::string&, const std::string&) { throw Exception("hak"); });
        int takty = 0;
        TTimer zly(nullptr);
        zly.SetInterval(10);
        zly.OnTimer = [&](TObject*) {
            if (++takty == 1) throw Exception("zły takt");
            if (takty == 3) Application->Terminate();
        };
        try {
            while (Application->HandleMessage()) {
            }
        } catch (...) {
            uciekl = true;
        }
        SetModalBoxHook({});
        Application->ResetTerminated();
    }
    int razem = 0;
    {
        TTimer a(nullptr), b(nullptr);
        for (TTimer* t : {&a, &b}) {
            t->SetInterval(20);
            t->OnTimer = [&](TObject*) {
                ++razem;
                Application->Terminate();
            };
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        while (Application->HandleMessage()) {
        }
        Application->ResetTerminated();
    }
    std::printf("Interval 0: %d ticks\nthrowing hook: %s\nafter Terminate: %d tick%s\n", zero,
                uciekl ? "the exception escaped" : "the loop went on", razem, razem == 1 ? "" : "s");
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    // Without a window: what the package reports about itself and the display.
    if (lpCmdLine && std::strcmp(lpCmdLine, "--info") == 0) {
        std::printf("Prozel %s, screens: %d\n", PROZEL_VERSION_STRING, LiczbaEkranow());
        return 0;
    }
    if (lpCmdLine && std::strcmp(lpCmdLine, "--table") == 0) {
        Tabela();
        return 0;
    }
    // With --close, the form closes itself once a few frames are drawn.
    const bool zamknij = lpCmdLine && std::strcmp(lpCmdLine, "--close") == 0;
    int takty = 0;
    try {
        Application->Initialize();
        Application->CreateForm(Piramida);
        if (zamknij)
            Piramida->Timer()->OnTimer = [&takty](TObject* Sender) {
                Piramida->KrokAnimacji(Sender);
                if (++takty == 10) Piramida->Close();
            };
        std::printf("desktop %d x %d\n", Forms::Screen->Width(), Forms::Screen->Height());
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    if (zamknij) std::printf("closed after %d ticks\n", takty);
    return 0;
}
