#include "Unit1.h"

#include <GL/glu.h>

#include <memory>
#include <string>
#include <vector>

#include "preload.h"

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#define GL_SINGLE_COLOR 0x81F9
#define GL_SEPARATE_SPECULAR_COLOR 0x81FA
#endif

TForm1* Form1 = nullptr;

const char* const PlikiTekstur[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};

// "A - Antyaliasing" and "M - Mgła" are two lines of their own, so that the
// fog key is explained too.
const char* const TekstPomocy =
    "\n\n+/- - Jasność światła otoczenia\nstrzałki - ruch obiektu\n\nQ - Animacja\nB - Alpha blending\n"
    "A - Antyaliasing\nM - Mgła\nN - Nieruchomy pokój";

namespace {
// The files are decoded while the base constructor makes the window and the
// context, which take far longer: by the texture step the pictures are in.
// Handed from the base initialiser to the constructor's body on this thread.
thread_local std::unique_ptr<textures::Preload> WczytywaneZawczasu;

TComponent* ZacznijWczytywanie(TComponent* Owner) {
    WczytywaneZawczasu = std::make_unique<textures::Preload>(
        std::vector<std::string>{PlikiTekstur[0], PlikiTekstur[1], PlikiTekstur[2]});
    return Owner;
}

std::string Tekst(const GLubyte* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// The window icon: a small cube in sixteen colours, drawn here.
std::vector<std::uint32_t> Ikona() {
    std::vector<std::uint32_t> px(32 * 32, 0x00000000);
    auto set = [&px](int x, int y, std::uint32_t c) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32) px[y * 32 + x] = c;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Front face, top face (sheared) and right face (sheared).
            if (x >= 4 && x < 22 && y >= 12 && y < 30) set(x, y, 0xFFC00000);
            const int t = 12 - y;  // rows above the front face
            if (t > 0 && t <= 8 && x >= 4 + t && x < 22 + t) set(x, y, 0xFFFF8080);
            const int r = x - 21;  // columns right of the front face
            if (r > 0 && r <= 8 && y >= 12 - r && y < 30 - r) set(x, y, 0xFF800000);
        }
    }
    for (int i = 4; i < 22; ++i) {
        set(i, 12, 0xFF000000);
        set(i, 29, 0xFF000000);
    }
    for (int i = 12; i < 30; ++i) {
        set(4, i, 0xFF000000);
        set(21, i, 0xFF000000);
    }
    return px;
}
}  // namespace

TFormDescription TForm1::FormDescription() {
    TFormDescription d;
    d.Left = 193;
    d.Top = 169;
    d.Width = 870;
    d.Height = 500;
    d.Caption = "Form1";
    d.Color = clBtnFace;
    d.KeyPreview = true;
    d.Icon = Ikona();
    return d;
}

TForm1::TForm1(TComponent* Owner) : TProzel(ZacznijWczytywanie(Owner)) {
    const std::unique_ptr<textures::Preload> pliki = std::move(WczytywaneZawczasu);
    // The context's limits confirm the levels of each picture made ahead; without a context nothing is uploaded, so
    // nothing is resampled.
    pliki->ResampleAhead(wglGetCurrentContext() ? textures::CurrentGlLimits() : textures::GlLimits{});
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

    SetKolorTla(0);
    FInformacjeWTytule = false;
    SetMgla(false);
    FNieruchomyPokoj = false;
    SetNatezenieSwiatlaOtoczenia(0.5f);
    UstawSzybkoscObrotow(10.0f, 1.0f, 0.0f);
    glEnable(GL_TEXTURE_2D);

    // Without a current context the GL calls would have no effect and GLU's
    // mipmap builder cannot run at all: the files are still read, and their
    // failures reported, but nothing is uploaded.
    // The three files are decoded at once; each is taken in its turn, so a
    // failure's box still comes before the next texture goes up.
    const bool kontekst = wglGetCurrentContext() != nullptr;
    if (kontekst) glGenTextures(3, FTekstury);
    for (int i = 0; i < 3; ++i) {
        textures::PreloadedPicture obraz = pliki->TakeForMipmaps(i);
        if (!obraz || !kontekst) continue;
        glBindTexture(GL_TEXTURE_2D, FTekstury[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // BudujMipmapy(GL_TEXTURE_2D, 3, width, height, GL_RGBA,
        // GL_UNSIGNED_BYTE, pixels), from the levels made ahead when they were.
        obraz.BudujMipmapy(3);
    }
}

TForm1::~TForm1() = default;

void TForm1::RysujScene() {
    const GLfloat bialy[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat czarny[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, bialy);
    glMateriali(GL_FRONT, GL_SHININESS, 100);
    // Highlights are added after texturing, so the texture does not tint them.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glColor4ub(255, 255, 255, 255);
    RysujSzescian(1.0f);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    glMaterialfv(GL_FRONT, GL_SPECULAR, czarny);
    glMateriali(GL_FRONT, GL_SHININESS, 0);
}

void TForm1::RysujSzescian(float a) {
    struct Wierzcholek {
        float s, t, x, y, z;
    };
    struct Sciana {
        float nx, ny, nz;
        Wierzcholek v[4];
    };
    // Two faces per texture: across z, across x, across y. The side faces show
    // their picture upright and unmirrored from outside.
    const Sciana sciany[6] = {
        {0, 0, -1, {{1, 1, -a, -a, -a}, {1, 0, -a, a, -a}, {0, 0, a, a, -a}, {0, 1, a, -a, -a}}},
        {0, 0, 1, {{0, 1, -a, -a, a}, {1, 1, a, -a, a}, {1, 0, a, a, a}, {0, 0, -a, a, a}}},
        {1, 0, 0, {{0, 1, a, -a, a}, {0, 0, a, a, a}, {1, 0, a, a, -a}, {1, 1, a, -a, -a}}},
        {-1, 0, 0, {{1, 1, -a, -a, a}, {1, 0, -a, a, a}, {0, 0, -a, a, -a}, {0, 1, -a, -a, -a}}},
        {0, 1, 0, {{1, 1, -a, a, a}, {1, 0, a, a, a}, {0, 0, a, a, -a}, {0, 1, -a, a, -a}}},
        {0, -1, 0, {{1, 1, -a, -a, a}, {1, 0, a, -a, a}, {0, 0, a, -a, -a}, {0, 1, -a, -a, -a}}},
    };
    for (int k = 0; k < 3; ++k) {
        glBindTexture(GL_TEXTURE_2D, FTekstury[k]);
        glBegin(GL_QUADS);
        for (int f = 2 * k; f < 2 * k + 2; ++f) {
            glNormal3f(sciany[f].nx, sciany[f].ny, sciany[f].nz);
            for (const Wierzcholek& v : sciany[f].v) {
                glTexCoord2f(v.s, v.t);
                glVertex3f(v.x, v.y, v.z);
            }
        }
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TForm1::UstawSwiatla() {
    UstawSwiatloRozproszone();
    UstawReflektor();
}

void TForm1::UstawSwiatloRozproszone() {
    const GLfloat rozproszone[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, rozproszone);
    glEnable(GL_LIGHT1);
}

void TForm1::UstawReflektor() {
    const GLfloat pozycja[4] = {0.0f, -10.0f, 10.0f, 1.0f};
    const GLfloat rozproszone[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat odbite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT4, GL_POSITION, pozycja);
    glLightfv(GL_LIGHT4, GL_DIFFUSE, rozproszone);
    glLightfv(GL_LIGHT4, GL_SPECULAR, odbite);
    glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
    glEnable(GL_LIGHT4);
}

void TForm1::FormClose(TObject*, TCloseAction&) { glDeleteTextures(3, FTekstury); }

namespace {
void Przelacz(GLenum wlasciwosc) {
    if (glIsEnabled(wlasciwosc))
        glDisable(wlasciwosc);
    else
        glEnable(wlasciwosc);
}
}  // namespace

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    if (Shift.Empty()) {
        if (Key >= '0' && Key <= '7') {
            Przelacz(GL_LIGHT0 + (Key - '0'));
        } else {
            switch (Key) {
                case VK_OEM_PLUS:
                case '=': SetNatezenieSwiatlaOtoczenia(static_cast<float>(FNatezenieSwiatlaOtoczenia + 0.01L)); break;
                case VK_OEM_MINUS:
                    SetNatezenieSwiatlaOtoczenia(static_cast<float>(FNatezenieSwiatlaOtoczenia - 0.01L));
                    break;
                // Letter keys arrive as their upper-case codes whatever the case
                // they type; the lower-case codes are keypad and function keys.
                case 'A':
                    if (glIsEnabled(GL_POINT_SMOOTH)) {
                        glDisable(GL_POINT_SMOOTH);
                        glDisable(GL_LINE_SMOOTH);
                        glDisable(GL_POLYGON_SMOOTH);
                    } else {
                        glEnable(GL_POINT_SMOOTH);
                        glEnable(GL_LINE_SMOOTH);
                        glEnable(GL_POLYGON_SMOOTH);
                    }
                    break;
                case 'B': Przelacz(GL_BLEND); break;
                case 'M': SetMgla(!GetMgla()); break;
                case 'N': FNieruchomyPokoj = !FNieruchomyPokoj; break;
                case 'T': Przelacz(GL_TEXTURE_2D); break;
                default: break;
            }
        }
    }
    Rysuj();
}

void TForm1::PokazInformacje() {
    const std::string tekst = std::string("Prozel 1.1\n") + LiniaAutorska + "\n\nOpenGL, wersja " +
                              Tekst(glGetString(GL_VERSION)) + "\nGLU, wersja " + Tekst(gluGetString(GLU_VERSION)) +
                              TekstPomocy;
    MessageBox(Handle(), tekst, "TProzel", MB_ICONINFORMATION);
}
