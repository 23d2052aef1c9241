// The form's keys in a real GL context: what each key switches, what a held
// modifier does, the ambient steps, the help box, and keys as the platform
// translates them from SDL events.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include "scene_form.h"
#include "sdl2_translate.h"

using namespace scene_test;

namespace {

// Everything a key can switch.
struct State {
    // Index i stands for GL_LIGHT0 + i, the light that digit key i flips.
    bool lights[8];
    // All but room are GL enable flags; room and ambient come from fields of the form.
    bool pointSmooth, lineSmooth, polygonSmooth, blend, fog, texture2d, room;
    float ambient;
    bool operator==(const State&) const = default;
};

// Reads the current GL context, so the form's context has to be current. After a frame texture2d
// reads false here, which is why results are taken through After instead.
State Read(const TTestForm& f) {
    State s{};
    for (int i = 0; i < 8; ++i) s.lights[i] = glIsEnabled(GL_LIGHT0 + i);
    s.pointSmooth = glIsEnabled(GL_POINT_SMOOTH);
    s.lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
    s.polygonSmooth = glIsEnabled(GL_POLYGON_SMOOTH);
    s.blend = glIsEnabled(GL_BLEND);
    s.fog = glIsEnabled(GL_FOG);
    s.texture2d = glIsEnabled(GL_TEXTURE_2D);
    s.room = f.FNieruchomyPokoj;
    s.ambient = f.FNatezenieSwiatlaOtoczenia;
    return s;
}

// After a key: GL_TEXTURE_2D as the key's first frame found it, since every
// frame switches it off once the scene is drawn.
State After(const TTestForm& f) {
    State s = Read(f);
    // Both 0 (the frame found it off) and -1 (no frame ran since Press) count as off.
    s.texture2d = f.textureAtFirstFrame == 1;
    return s;
}

// States are compared as text, so a failed check prints which switch differs. With only lights 1
// and 4 on, the text starts with "lights 01001000".
std::string Show(const State& s) {
    std::string t = "lights ";
    for (bool l : s.lights) t += l ? '1' : '0';
    t += std::string(" smooth ") + (s.pointSmooth ? '1' : '0') + (s.lineSmooth ? '1' : '0') +
         (s.polygonSmooth ? '1' : '0');
    t += std::string(" blend ") + (s.blend ? '1' : '0') + " fog " + (s.fog ? '1' : '0') + " tex " +
         (s.texture2d ? '1' : '0') + " room " + (s.room ? '1' : '0');
    char a[32];
    // Nine significant digits tell any two different floats apart, so equal text means an equal
    // ambient level.
    std::snprintf(a, sizeof a, " ambient %.9g", static_cast<double>(s.ambient));
    return t + a;
}

// The float nearest to the stored level plus or minus 0.01.
float Step(float v, double by) { return static_cast<float>(static_cast<double>(v) + by); }

// One key and what it should do: effect turns the state read before the press into the state
// expected after it.
struct KeyCase {
    const char* name;
    unsigned key;
    std::function<void(State&)> effect;  // null: no command
    int frames;                          // frames the press draws
};

std::vector<KeyCase> CommandKeys() {
    std::vector<KeyCase> t;
    // i is captured by value because the lambda runs long after the loop has ended.
    for (int i = 0; i < 8; ++i)
        t.push_back({"digit", static_cast<unsigned>('0' + i), [i](State& s) { s.lights[i] = !s.lights[i]; }, 1});
    // Flipping each switch by itself matches the form only while all three are equal, since the
    // form lets the point switch decide for all. Running the keys in order keeps them equal.
    t.push_back({"A", 'A',
                 [](State& s) {
                     s.pointSmooth = !s.pointSmooth;
                     s.lineSmooth = !s.lineSmooth;
                     s.polygonSmooth = !s.polygonSmooth;
                 },
                 1});
    t.push_back({"B", 'B', [](State& s) { s.blend = !s.blend; }, 1});
    t.push_back({"M", 'M', [](State& s) { s.fog = !s.fog; }, 2});
    t.push_back({"N", 'N', [](State& s) { s.room = !s.room; }, 1});
    t.push_back({"T", 'T', [](State& s) { s.texture2d = !s.texture2d; }, 1});
    // These steps have no limit at 0 or 1, so they hold only well inside the range. From 0.5, two
    // presses of each of the three ambient keys go up to about 0.54 and back to about 0.52.
    t.push_back({"VK_OEM_PLUS", VK_OEM_PLUS, [](State& s) { s.ambient = Step(s.ambient, 0.01); }, 2});
    t.push_back({"'='", '=', [](State& s) { s.ambient = Step(s.ambient, 0.01); }, 2});
    t.push_back({"VK_OEM_MINUS", VK_OEM_MINUS, [](State& s) { s.ambient = Step(s.ambient, -0.01); }, 2});
    return t;
}

// Keys that are no command of the form: only its frame is drawn. The lower
// case letters' codes are keypad and function keys.
std::vector<KeyCase> OtherKeys() {
    std::vector<KeyCase> t;
    // '8' and '9' lie just past the eight lights. State holds neither camera nor animation, so for
    // Q and the arrows this checks only that no switch and no ambient level changes.
    for (unsigned k : {'8', '9', 'Q', 'C', 'Z', ' '}) t.push_back({"other", k, nullptr, 1});
    for (unsigned k : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_BACK, VK_TAB, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2,
                       VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL, VK_NUMLOCK})
        t.push_back({"other", k, nullptr, 1});
    // These codes equal those of '`' and 'a' to 'i': 0x61 is both keypad 1 and 'a'. A form that
    // also accepted lower case letters would take keypad 1 for the A command.
    for (unsigned k = VK_NUMPAD0; k <= VK_NUMPAD0 + 9; ++k) t.push_back({"keypad digit", k, nullptr, 1});
    for (unsigned k : {VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DECIMAL, VK_DIVIDE})
        t.push_back({"keypad operator", k, nullptr, 1});
    // Starts at F2, because F1 opens the help box and has its own test.
    for (unsigned k = VK_F1 + 1; k <= VK_F1 + 23; ++k) t.push_back({"function key", k, nullptr, 1});
    return t;
}

}  // namespace

class SceneKeys : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        // The pictures must be in place before Build, as each missing file raises a box, and one
        // test expects no boxes at all.
        dir_.PutQuadrants();
        form_ = dir_.Build();
    }
    void TearDown() override {
        // If SetUp ends before Build, form_ is still null and delete does nothing.
        delete form_;
        // Application is shared by the tests in this process, so a termination flag left set would
        // reach the next one.
        Application->ResetTerminated();
    }
    // Presses a key with the frame count and the texture switch's record reset.
    void Press(unsigned key, LPARAM data = 0) {
        form_->Klatki = 0;
        // -1 marks that no frame has recorded the switch yet, so a value left by an earlier press
        // can't pass for this one's.
        form_->textureAtFirstFrame = -1;
        form_->Perform(WM_KEYDOWN, key, data);
    }

    // Destroyed only after TearDown has deleted the form, so the directory object outlives the
    // form built from it.
    SceneDir dir_;
    TTestForm* form_ = nullptr;
};

TEST_F(SceneKeys, EachKeySwitchesWhatItNamesAndNothingElse) {
    std::vector<KeyCase> keys = CommandKeys();
    for (const KeyCase& k : OtherKeys()) keys.push_back(k);
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(std::string(k.name) + " key code " + std::to_string(k.key));
        // Twice: the second press flips back (or steps once more).
        for (int press = 0; press < 2; ++press) {
            // Read afresh for each press, so changes carry over from key to key. T is the
            // exception to flipping back: the frame leaves texturing off, so both presses start
            // from off and both expect on.
            State want = Read(*form_);
            if (k.effect) k.effect(want);
            Press(k.key);
            EXPECT_EQ(Show(After(*form_)), Show(want)) << "press " << press + 1;
            EXPECT_EQ(form_->Klatki, k.frames) << "press " << press + 1;
        }
    }
    EXPECT_TRUE(prozel_test::RecordedBoxes().empty());
}

TEST_F(SceneKeys, ASwitchesAllThreeSmoothingsOnThenOff) {
    ASSERT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
    Press('A');
    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_SMOOTH));
    // The point switch decides for all three.
    glDisable(GL_LINE_SMOOTH);
    Press('A');
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
    // Line smoothing was off before this press; flipping each switch by itself would have turned
    // it on here.
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_SMOOTH));
}

TEST_F(SceneKeys, HeldModifiersDisableEveryCommandButTheFrameIsDrawn) {
    const std::pair<const char*, LPARAM> mods[] = {
        {"Shift", KEYDATA_SHIFT}, {"Ctrl", KEYDATA_CTRL},   {"Alt", KEYDATA_ALT},
        {"AltGr", KEYDATA_ALTGR}, {"Super", KEYDATA_SUPER}, {"Shift+Ctrl", KEYDATA_SHIFT | KEYDATA_CTRL},
    };
    for (const auto& [name, data] : mods) {
        for (const KeyCase& k : CommandKeys()) {
            SCOPED_TRACE(std::string(name) + " with key code " + std::to_string(k.key));
            const State before = Read(*form_);
            // The low 16 bits of the data are the repeat count, so 1 makes this a single ordinary
            // press beside the modifier flags.
            Press(k.key, data | 1);
            EXPECT_EQ(Show(After(*form_)), Show(before));
            // One frame even for M and the ambient keys, which draw two when no modifier is held.
            EXPECT_EQ(form_->Klatki, 1);
        }
    }
}

TEST_F(SceneKeys, AmbientStepsByAHundredthAndStopsAtZeroAndOne) {
    ASSERT_EQ(form_->FNatezenieSwiatlaOtoczenia, 0.5f);
    float want = 0.5f;
    for (int i = 0; i < 60; ++i) {
        // Repeats the form's rounding step by step so that the values can be compared exactly; 0.5
        // plus i hundredths worked out in one go could differ in the last bits. About 50 of the 60
        // steps reach 1, and the rest press against the limit.
        want = std::min(Step(want, 0.01), 1.0f);
        Press(VK_OEM_PLUS);
        ASSERT_EQ(form_->FNatezenieSwiatlaOtoczenia, want) << "after " << i + 1 << " steps up";
    }
    EXPECT_EQ(form_->FNatezenieSwiatlaOtoczenia, 1.0f);
    // About 100 steps lead from 1 to 0, so the last ones test the lower limit.
    for (int i = 0; i < 120; ++i) {
        want = std::max(Step(want, -0.01), 0.0f);
        Press(VK_OEM_MINUS);
        ASSERT_EQ(form_->FNatezenieSwiatlaOtoczenia, want) << "after " << i + 1 << " steps down";
    }
    EXPECT_EQ(form_->FNatezenieSwiatlaOtoczenia, 0.0f);
    // The set-up got the stored level.
    GLfloat model[4] = {-1, -1, -1, -1};
    // Asks GL itself, because the field could be right while the light model still held an older
    // level.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    EXPECT_EQ(model[0], 0.0f);
    Press('=');
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    EXPECT_EQ(model[0], Step(0.0f, 0.01));
    EXPECT_EQ(model[1], model[0]);
    EXPECT_EQ(model[2], model[0]);
}

TEST_F(SceneKeys, TheKeyCodeIsPassedOnUnchanged) {
    std::vector<KeyCase> keys = CommandKeys();
    for (const KeyCase& k : OtherKeys()) keys.push_back(k);
    for (const KeyCase& k : keys) {
        for (TShiftState shift : {TShiftState(), TShiftState(ssShift), TShiftState(ssAlt)}) {
            WORD key = static_cast<WORD>(k.key);
            // Calls the handler directly with a key variable it could change; in the VCL
            // convention a handler that sets the key to 0 swallows it.
            form_->FormKeyDown(form_, key, shift);
            EXPECT_EQ(key, k.key) << "shift bits " << shift.Bits();
        }
    }
}

TEST_F(SceneKeys, F1DrawsTheFrameThenShowsTheHelpText) {
    int framesAtBox = -1;
    // This hook stands in for the usual recording, so it has to store the box itself as well as
    // note the frame count at that moment.
    SetModalBoxHook([&](const std::string& title, const std::string& text) {
        framesAtBox = form_->Klatki;
        prozel_test::RecordedBoxes().push_back({title, text});
    });
    const State before = Read(*form_);
    Press(VK_F1);
    // Puts recording back before framesAtBox, which the hook holds by reference, goes out of
    // scope.
    prozel_test::RecordBoxes();

    ASSERT_EQ(prozel_test::RecordedBoxes().size(), 1u);
    EXPECT_EQ(framesAtBox, 1) << "the key's frame comes before the box";
    EXPECT_EQ(form_->Klatki, 1);
    EXPECT_EQ(Show(After(*form_)), Show(before));
    const auto& box = prozel_test::RecordedBoxes()[0];
    EXPECT_EQ(box.title, "TProzel");
    // The versions depend on the driver in use, so the expected text is put together at run time.
    const std::string gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
    const std::vector<std::string> lines = {
        "Prozel 1.1",
        LiniaAutorska,
        "",
        "OpenGL, wersja " + gl,
        "GLU, wersja " + glu,
        "",
        "+/- - Jasność światła otoczenia",
        "strzałki - ruch obiektu",
        "",
        "Q - Animacja",
        "B - Alpha blending",
        "A - Antyaliasing",
        "M - Mgła",
        "N - Nieruchomy pokój",
    };
    std::string want;
    // Line breaks go between the lines only, with none at the end; an empty entry becomes a blank
    // line.
    for (std::size_t i = 0; i < lines.size(); ++i) want += (i ? "\n" : "") + lines[i];
    EXPECT_EQ(box.text, want);
}

// Keys as the platform delivers them from SDL key events.
namespace {
// Builds a key press by hand, with the lock and modifier state in mod. Fields not set here, such
// as the repeat flag, stay zero.
SDL_Event KeyEvent(SDL_Scancode sc, SDL_Keycode sym, std::uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}
}  // namespace

TEST_F(SceneKeys, ThroughThePlatformLockStatesKeepCommandsAndKeypadKeysAreNone) {
    struct Case {
        const char* name;
        SDL_Scancode sc;
        SDL_Keycode sym;
        std::uint16_t mod;
        std::function<void(State&)> effect;  // null: no command
        int frames;
    };
    auto aa = [](State& s) {
        s.pointSmooth = !s.pointSmooth;
        s.lineSmooth = !s.lineSmooth;
        s.polygonSmooth = !s.polygonSmooth;
    };
    auto blend = [](State& s) { s.blend = !s.blend; };
    auto up = [](State& s) { s.ambient = Step(s.ambient, 0.01); };
    auto down = [](State& s) { s.ambient = Step(s.ambient, -0.01); };
    const Case cases[] = {
        {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, aa, 1},
        {"A with CapsLock", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, aa, 1},
        {"b with NumLock", SDL_SCANCODE_B, SDLK_b, KMOD_NUM, blend, 1},
        {"b with both locks", SDL_SCANCODE_B, SDLK_b, KMOD_NUM | KMOD_CAPS, blend, 1},
        {"b with Shift and CapsLock", SDL_SCANCODE_B, SDLK_b, KMOD_LSHIFT | KMOD_CAPS, nullptr, 1},
        {"b with Ctrl and NumLock", SDL_SCANCODE_B, SDLK_b, KMOD_LCTRL | KMOD_NUM, nullptr, 1},
        {"b with AltGr", SDL_SCANCODE_B, SDLK_b, KMOD_RALT, nullptr, 1},
        {"3 with NumLock", SDL_SCANCODE_3, SDLK_3, KMOD_NUM, [](State& s) { s.lights[3] = !s.lights[3]; }, 1},
        {"m with ScrollLock", SDL_SCANCODE_M, SDLK_m, KMOD_SCROLL, [](State& s) { s.fog = !s.fog; }, 2},
        {"= with CapsLock", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_CAPS, up, 2},
        {"- with NumLock", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NUM, down, 2},
        {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, nullptr, 1},
        {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, nullptr, 1},
        {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, nullptr, 1},
        {"keypad 1 without NumLock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, nullptr, 1},
        {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, nullptr, 1},
        {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NUM, nullptr, 1},
        {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, nullptr, 1},
        {"F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_CAPS, nullptr, 1},
        {"F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, nullptr, 1},
    };
    EventTranslator translator;
    const TranslateEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key-down, and the character it may make, which is no key event.
        const auto routed = translator.Translate(KeyEvent(c.sc, c.sym, c.mod), env);
        ASSERT_GE(routed.size(), 1u);
        for (std::size_t i = 1; i < routed.size(); ++i) EXPECT_EQ(routed[i].message.Msg, WM_CHAR);
        const TMessage& m = routed[0].message;
        ASSERT_EQ(m.Msg, WM_KEYDOWN);
        State want = Read(*form_);
        if (c.effect) c.effect(want);
        Press(static_cast<unsigned>(m.WParam), m.LParam);
        EXPECT_EQ(Show(After(*form_)), Show(want)) << "key code " << m.WParam;
        EXPECT_EQ(form_->Klatki, c.frames);
    }
}
