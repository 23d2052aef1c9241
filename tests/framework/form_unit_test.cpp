// The OpenGL form without a display: SDL's dummy driver gives no window and
// no GL context, so GL calls do nothing while the logic runs fully.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "boxes.h"
#include "test_forms.h"

namespace {
using prozel_test::RecordedBoxes;

const char* const kFormatFailed = "Nie udało się ustalić formatu pikseli";
const char* const kContextFailed = "Nie udało się pobrać uchwytu kontekstu grafiki";

class FormUnit : public testing::Test {
protected:
    void SetUp() override {
        prozel_test::RecordBoxes();
        RecordedBoxes().clear();
        f = new TFormaTestowa(Application);
        RecordedBoxes().clear();
    }
    void TearDown() override {
        delete f;
        Application->SetMainForm(nullptr);
        Application->ResetTerminated();
        RecordedBoxes().clear();
    }
    TFormaTestowa* f = nullptr;
};

TEST(FormConstruction, FailureMessagesAndCaptionWithoutAContext) {
    prozel_test::RecordBoxes();
    RecordedBoxes().clear();
    auto* f = new TFormaTestowa(Application);
    std::vector<std::string> texts;
    for (const auto& b : RecordedBoxes()) texts.push_back(b.text);
    // The program can tell, and the form still works through its hooks.
    EXPECT_FALSE(f->MaKontekstGrafiki());
    EXPECT_FALSE(f->GetMgla());
    const int sceny = f->Sceny;
    f->Rysuj();
    EXPECT_EQ(f->Sceny, sceny + 1);
    delete f;
    Application->ResetTerminated();
    // Each failing step reports itself, in the order of the steps. Binding
    // no context to no device context is the ordinary unbinding and
    // succeeds, so the third step has nothing to report.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], kFormatFailed);
    EXPECT_EQ(texts[1], kContextFailed);
    for (const auto& b : RecordedBoxes()) EXPECT_EQ(b.title, Application->Title);
}

TEST_F(FormUnit, DefaultsAndCaption) {
    EXPECT_EQ(f->Caption(), "Prozel, OpenGL ");
    EXPECT_EQ(f->FUchwytRC, nullptr);
    EXPECT_EQ(f->FKolorTla, 0);
    EXPECT_EQ(f->FOdlegloscKamery, 10.0f);
    EXPECT_EQ(f->FTlumienie, 0.3f);
    EXPECT_EQ(f->FNatezenieSwiatlaOtoczenia, 0.3f);
    EXPECT_EQ(f->FKolorPokoju, 0x00FF0000);
    EXPECT_TRUE(f->FBezwladnosc);
    EXPECT_FALSE(f->FPelnyEkran || f->FNieruchomyPokoj || f->FInformacjeWTytule || f->FPokazOsie);
    ASSERT_NE(f->FTimer, nullptr);
    EXPECT_FALSE(f->FTimer->Enabled());
    EXPECT_EQ(f->FTimer->Interval(), 10u);
    EXPECT_TRUE(static_cast<bool>(f->FTimer->OnTimer));
    EXPECT_FALSE(f->GetMgla());
}

TEST_F(FormUnit, AmbientIsClampedAndRedoesLightingAndRenders) {
    const struct {
        float in, stored;
    } cases[] = {{1.5f, 1.0f},
                 {-0.2f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {0.25f, 0.25f},
                 {1.0f, 1.0f},
                 {0.0f, 0.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        const int o = f->Oswietlenia, s = f->Swiatla, k = f->Klatki;
        f->SetNatezenieSwiatlaOtoczenia(c.in);
        EXPECT_EQ(f->NatezenieSwiatlaOtoczenia(), c.stored) << c.in;
        EXPECT_EQ(f->Oswietlenia, o + 1) << c.in;
        EXPECT_EQ(f->Swiatla, s + 1) << c.in;
        EXPECT_EQ(f->Klatki, k + 1) << c.in;
    }
    // Nothing was shown in the caption: readings are off.
    EXPECT_EQ(f->Caption(), "Prozel, OpenGL ");
}

TEST_F(FormUnit, AmbientCaptionTruncatesThePercentage) {
    f->FInformacjeWTytule = true;
    const struct {
        float in;
        const char* caption;
    } cases[] = {{0.5f, "Natezenie oswietlenia otoczenia: 50%"}, {1.0f, "Natezenie oswietlenia otoczenia: 100%"},
                 {0.7f, "Natezenie oswietlenia otoczenia: 69%"}, {2.0f, "Natezenie oswietlenia otoczenia: 100%"},
                 {-1.0f, "Natezenie oswietlenia otoczenia: 0%"}, {0.29f, "Natezenie oswietlenia otoczenia: 28%"}};
    for (const auto& c : cases) {
        f->SetNatezenieSwiatlaOtoczenia(c.in);
        EXPECT_EQ(f->Caption(), c.caption) << c.in;
    }
    f->FInformacjeWTytule = false;
    f->SetCaption("bez zmian");
    f->SetNatezenieSwiatlaOtoczenia(0.5f);
    EXPECT_EQ(f->Caption(), "bez zmian");
}

TEST_F(FormUnit, PropertiesRender) {
    int k = f->Klatki;
    f->SetKolorTla(clBtnFace);
    EXPECT_EQ(f->KolorTla(), clBtnFace);
    EXPECT_EQ(f->Klatki, ++k);
    f->SetMgla(true);
    EXPECT_EQ(f->Klatki, ++k);
    f->FNieruchomyPokoj = true;  // a plain field: no frame
    EXPECT_EQ(f->Klatki, k);
}

// A minimised window reports 0 x 0; the view set-up must not divide by it.
TEST_F(FormUnit, ZeroSizeClientAreaDoesNotDivide) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const int traps = feenableexcept(FE_DIVBYZERO | FE_INVALID);
    for (auto [w, h] : {std::pair{0, 0}, std::pair{640, 0}, std::pair{0, 480}, std::pair{640, 480}}) {
        const int o = f->Oswietlenia, k = f->Klatki;
        f->Perform(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(w, h));
        EXPECT_EQ(f->ClientWidth(), w);
        EXPECT_EQ(f->ClientHeight(), h);
        EXPECT_EQ(f->Oswietlenia, o + 1);
        EXPECT_EQ(f->Klatki, k + 1);
    }
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(traps);
}

TEST_F(FormUnit, UstawSzybkoscObrotowDamping) {
    f->UstawSzybkoscObrotow(3.0f, -2.0f, -1.0f);
    EXPECT_EQ(f->FSzybkoscPhi, 3.0f);
    EXPECT_EQ(f->FSzybkoscTheta, -2.0f);
    EXPECT_EQ(f->FTlumienie, 0.3f);  // negative: kept
    EXPECT_TRUE(f->FTimer->Enabled());
    f->FTimer->SetEnabled(false);
    f->UstawSzybkoscObrotow(1.0f, 1.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f->FTlumienie, 0.3f);
    EXPECT_TRUE(f->FTimer->Enabled());
    const int k = f->Klatki;
    f->UstawSzybkoscObrotow(10.0f, 1.0f, 0.0f);
    EXPECT_EQ(f->FTlumienie, 0.0f);  // zero is taken
    f->UstawSzybkoscObrotow(10.0f, 1.0f, 0.75f);
    EXPECT_EQ(f->FTlumienie, 0.75f);
    EXPECT_EQ(f->Klatki, k);  // nothing rendered
    EXPECT_EQ(f->Caption(), "Prozel, OpenGL ");
}

TEST_F(FormUnit, EnterTogglesFullScreenAndSystemCommandsTrackIt) {
    f->Perform(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(f->FPelnyEkran);
    f->Perform(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_FALSE(f->FPelnyEkran);
    // The four low bits are the platform's own (a caption double click).
    f->Perform(WM_SYSCOMMAND, SC_MAXIMIZE | 0x2, 0);
    EXPECT_TRUE(f->FPelnyEkran);
    f->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(f->FPelnyEkran);
    f->Perform(WM_SYSCOMMAND, SC_RESTORE | 0xF, 0);
    EXPECT_FALSE(f->FPelnyEkran);
    f->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    f->Perform(WM_KEYDOWN, VK_RETURN, 1);  // maximised by the system: Enter restores
    EXPECT_FALSE(f->FPelnyEkran);
}

TEST_F(FormUnit, PaintAndSizeRender) {
    int k = f->Klatki, o = f->Oswietlenia;
    f->Perform(WM_PAINT, 0, 0);
    EXPECT_EQ(f->Klatki, ++k);
    EXPECT_EQ(f->Oswietlenia, o);
    f->Perform(WM_SIZING, 0, 0);
    EXPECT_EQ(f->Klatki, ++k);
    EXPECT_EQ(f->Oswietlenia, ++o);
    f->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 200));
    EXPECT_EQ(f->Klatki, ++k);
    EXPECT_EQ(f->Oswietlenia, ++o);
}

TEST_F(FormUnit, EscapeRunsOnClose) {
    int zamkniecia = 0;
    f->OnClose = [&](TObject* Sender, TCloseAction&) {
        EXPECT_EQ(Sender, f);
        ++zamkniecia;
    };
    f->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(zamkniecia, 1);
    // The window manager's close reaches the same handler.
    f->Perform(WM_CLOSE, 0, 0);
    EXPECT_EQ(zamkniecia, 2);
}

TEST_F(FormUnit, EscapeOnTheMainFormEndsTheLoop) {
    Application->SetMainForm(f);
    f->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(Application->Terminated());
    Application->ResetTerminated();
    // A handler that refuses keeps it running.
    f->OnClose = [](TObject*, TCloseAction& Action) { Action = caNone; };
    f->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormUnit, F1ShowsTheAboutBox) {
    f->Perform(WM_KEYDOWN, VK_F1, 1);
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    EXPECT_EQ(RecordedBoxes()[0].title, "TProzel");
    const std::string& t = RecordedBoxes()[0].text;
    const std::string glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    ASSERT_FALSE(glu.empty());
    // Without a context the OpenGL line ends after its label.
    EXPECT_EQ(t, std::string("Prozel 1.1\n") + LiniaAutorska + "\n\nOpenGL, wersja \nGLU, wersja " + glu);
    EXPECT_NE(t.back(), '\n');
}

TEST_F(FormUnit, OnKeyDownRunsFirstAndClearingTheKeySuppresses) {
    std::vector<WORD> seen;
    int zamkniecia = 0;
    f->OnClose = [&](TObject*, TCloseAction&) { ++zamkniecia; };
    f->OnKeyDown = [&](TObject*, WORD& Key, TShiftState Shift) {
        seen.push_back(Key);
        EXPECT_TRUE(Shift.Contains(ssCtrl));
        EXPECT_FALSE(f->FPelnyEkran);  // the form's own keys act afterwards
        Key = 0;
    };
    for (unsigned vk : {VK_RETURN, VK_ESCAPE, VK_F1}) f->Perform(WM_KEYDOWN, vk, 1 | KEYDATA_CTRL);
    EXPECT_EQ(seen, (std::vector<WORD>{VK_RETURN, VK_ESCAPE, VK_F1}));
    EXPECT_FALSE(f->FPelnyEkran);
    EXPECT_EQ(zamkniecia, 0);
    EXPECT_TRUE(RecordedBoxes().empty());

    // A handler that leaves the key alone lets Enter through.
    f->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { seen.push_back(Key); };
    f->Perform(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(f->FPelnyEkran);
}

// --- Hooks and construction ---

// Under construction the base cannot reach the derived overrides; a frame
// asked for then (here by a box that a nested loop would paint behind) must
// not call the abstract RysujScene.
class TFormaMalowanaWKonstruktorze : public TFormaTestowa {
public:
    explicit TFormaMalowanaWKonstruktorze(TComponent* Owner) : TFormaTestowa(Owner) { SceneWKonstruktorze = Sceny; }
    int SceneWKonstruktorze = -1;
};
TFormaMalowanaWKonstruktorze* MalowanaForma = nullptr;

TEST(FormHooks, FramesDuringTheBaseConstructorLeaveTheSceneOut) {
    int malowania = 0;
    SetModalBoxHook([&](const std::string&, const std::string&) {
        ASSERT_NE(MalowanaForma, nullptr);  // CreateForm stored it already
        MalowanaForma->Perform(WM_PAINT, 0, 0);
        MalowanaForma->Perform(WM_SIZE, 0, MAKELPARAM(100, 100));
        ++malowania;
    });
    Application->CreateForm(MalowanaForma);
    prozel_test::RecordBoxes();
    ASSERT_NE(MalowanaForma, nullptr);
    EXPECT_EQ(malowania, 2);
    EXPECT_EQ(MalowanaForma->SceneWKonstruktorze, 0);
    // Once constructed, frames draw the scene.
    MalowanaForma->Perform(WM_PAINT, 0, 0);
    EXPECT_EQ(MalowanaForma->Sceny, 1);
    delete MalowanaForma;
    MalowanaForma = nullptr;
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();
}

// A form that never sets the ambient level still has its lights set up
// before it is first shown.
TFormaTestowa* FormaBezOtoczenia = nullptr;

TEST(FormHooks, DerivedLightsAreSetBeforeTheFormIsShown) {
    Application->CreateForm(FormaBezOtoczenia);
    ASSERT_NE(FormaBezOtoczenia, nullptr);
    EXPECT_GE(FormaBezOtoczenia->Swiatla, 1);
    const int przedPokazaniem = FormaBezOtoczenia->Swiatla;
    FormaBezOtoczenia->Show();
    EXPECT_EQ(FormaBezOtoczenia->Swiatla, przedPokazaniem);  // not redone for nothing
    delete FormaBezOtoczenia;
    FormaBezOtoczenia = nullptr;
    Application->SetMainForm(nullptr);

    // Built without CreateForm: the first Show sets them up.
    auto* f = new TFormaTestowa(Application);
    EXPECT_EQ(f->Swiatla, 0);
    f->Show();
    EXPECT_EQ(f->Swiatla, 1);
    delete f;
    Application->ResetTerminated();
    RecordedBoxes().clear();
}

// --- CreateForm ---

struct Podglad {
    void* reference = nullptr;
    void* self = nullptr;
    int notWritten = -1;
    float bazowe = -1;
};
Podglad podglad;
bool rzucaj = false;

class TFormaZero : public TFormaTestowa {
public:
    explicit TFormaZero(TComponent* Owner);
    int FNiezapisane;  // written by no constructor: zero from the storage
};
TFormaZero* FormaZero = nullptr;

TFormaZero::TFormaZero(TComponent* Owner) : TFormaTestowa(Owner) {
    podglad.reference = FormaZero;
    podglad.self = this;
    podglad.notWritten = FNiezapisane;
    podglad.bazowe = FDeltaKatPhi;
    if (rzucaj) throw Exception("konstruktor");
}

TEST(CreateForm, ZeroFillsAndStoresTheReferenceFirst) {
    // Leave garbage where the form is likely to be allocated.
    for (int i = 0; i < 4; ++i) {
        void* p = ::operator new(sizeof(TFormaZero));
        std::memset(p, 0xAB, sizeof(TFormaZero));
        ::operator delete(p);
    }
    rzucaj = false;
    Application->CreateForm(FormaZero);
    ASSERT_NE(FormaZero, nullptr);
    EXPECT_EQ(podglad.reference, podglad.self);
    EXPECT_EQ(FormaZero->FNiezapisane, 0);
    EXPECT_EQ(podglad.notWritten, 0);
    EXPECT_EQ(podglad.bazowe, 0.0f);
    EXPECT_EQ(FormaZero->KolorTla(), 0);
    EXPECT_EQ(Application->MainForm(), FormaZero);
    delete FormaZero;
    FormaZero = nullptr;
    Application->SetMainForm(nullptr);
    Application->ResetTerminated();
}

// Forms made with new, as a program may make a second form, are zero-filled
// too: TProzel leaves the drag fields and the background to the storage.
TEST(FormStorage, NewZeroFillsLikeCreateForm) {
    for (int i = 0; i < 4; ++i) {
        void* p = ::operator new(sizeof(TFormaTestowa));
        std::memset(p, 0xAB, sizeof(TFormaTestowa));
        ::operator delete(p);
    }
    auto* f = new TFormaTestowa(Application);
    EXPECT_EQ(f->FDeltaKatPhi, 0.0f);
    EXPECT_EQ(f->FDeltaKatTheta, 0.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieX, 0.0f);
    EXPECT_EQ(f->FDeltaPrzesuniecieY, 0.0f);
    EXPECT_EQ(f->FKolorTla, 0);
    delete f;
    Application->ResetTerminated();
    RecordedBoxes().clear();
}

TEST(CreateForm, ResetsTheReferenceWhenTheConstructorThrows) {
    rzucaj = true;
    podglad = {};
    EXPECT_THROW(Application->CreateForm(FormaZero), Exception);
    rzucaj = false;
    EXPECT_NE(podglad.reference, nullptr);  // it was set while the constructor ran
    EXPECT_EQ(FormaZero, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->ResetTerminated();
    RecordedBoxes().clear();
}

}  // namespace
