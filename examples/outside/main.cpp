// A form of our own on the installed framework: a coloured pyramid that turns
// on a grey background, with the room and the axes switched on. The form's
// header comes before Xlib's here and after it in x11_first.cpp.
#include <Prozel/Prozel.h>
#include <Prozel/ProzelVersion.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

static_assert(PROZEL_VERSION_MAJOR == 1);

// In x11_first.cpp: the X server's screen count, or -1 without a server.
int LiczbaEkranowX();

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

int WinMain(void*, void*, char* lpCmdLine, int) {
    // Without a window: what the package reports about itself and the display.
    if (lpCmdLine && std::strcmp(lpCmdLine, "--info") == 0) {
        std::printf("Prozel %s, X screens: %d\n", PROZEL_VERSION_STRING, LiczbaEkranowX());
        return 0;
    }
    try {
        Application->Initialize();
        Application->CreateForm(Piramida);
        std::printf("desktop %d x %d\n", Forms::Screen->Width(), Forms::Screen->Height());
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
