// One million random window messages into the demo's form in a real X server
// (an Xvfb of its own):
// mouse input with any flags and coordinates, every key with every modifier,
// sizes down to 0 x 0, maximise and restore, timer ticks. After every
// thousand the form must still be sound: no GL error, the camera finite, the
// caption valid UTF-8.
//
//   PROZEL_STORM_SEED=N       another sequence (the seed is printed on failure)
//   PROZEL_STORM_MESSAGES=N   another length
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "Unit1.h"
#include "boxes.h"
#include "probe_form.h"
#include "xharness.h"

namespace fs = std::filesystem;

namespace {

// The demo's form with its camera readable and the caption readings
// switchable, so that the captions the readings write are checked as well.
class TBurzowaForma : public TFormaProbna<TForm1> {
public:
    using TFormaProbna::TFormaProbna;

    // The first field that is not as it must be, or empty.
    std::string Wada() const {
        const struct {
            const char* name;
            float value;
        } fields[] = {
            {"FKatPhi", FKatPhi},
            {"FKatTheta", FKatTheta},
            {"FOdlegloscKamery", FOdlegloscKamery},
            {"FDeltaKatPhi", FDeltaKatPhi},
            {"FDeltaKatTheta", FDeltaKatTheta},
            {"FPrzesuniecieX", FPrzesuniecieX},
            {"FPrzesuniecieY", FPrzesuniecieY},
            {"FDeltaPrzesuniecieX", FDeltaPrzesuniecieX},
            {"FDeltaPrzesuniecieY", FDeltaPrzesuniecieY},
            {"FSzybkoscPhi", FSzybkoscPhi},
            {"FSzybkoscTheta", FSzybkoscTheta},
            {"FTlumienie", FTlumienie},
            {"FNatezenieSwiatlaOtoczenia", FNatezenieSwiatlaOtoczenia},
        };
        for (const auto& f : fields)
            if (!std::isfinite(f.value)) return std::string(f.name) + " = " + std::to_string(f.value);
        if (!(FOdlegloscKamery > 0)) return "FOdlegloscKamery = " + std::to_string(FOdlegloscKamery);
        if (!(FNatezenieSwiatlaOtoczenia >= 0 && FNatezenieSwiatlaOtoczenia <= 1))
            return "FNatezenieSwiatlaOtoczenia = " + std::to_string(FNatezenieSwiatlaOtoczenia);
        return {};
    }
};

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += n + 1;
    }
    return true;
}

TEST(StormUtf8, AcceptsUtf8AndRejectsBrokenSequences) {
    EXPECT_TRUE(ValidUtf8("Kamera: R=10, Phi=0"));
    EXPECT_TRUE(ValidUtf8("Mgła — zespół"));
    EXPECT_TRUE(ValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(ValidUtf8("\xC3"));          // cut short
    EXPECT_FALSE(ValidUtf8("a\xB3"));         // lone continuation byte
    EXPECT_FALSE(ValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(ValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(ValidUtf8("\xB3\xEA"));      // Windows-1250 "łę"
}

// An 8 x 8 24-bit bitmap of one colour.
void WriteBmp(const fs::path& path, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    std::string data;
    auto le = [&data](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    data += "BM";
    le(54 + 192, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(8, 4);
    le(8, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(192, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int i = 0; i < 64; ++i) {
        data.push_back(static_cast<char>(b));
        data.push_back(static_cast<char>(g));
        data.push_back(static_cast<char>(r));
    }
    std::ofstream(path, std::ios::binary) << data;
}

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// The storm's own X server, up until the process ends. Without MIT-SHM,
// Mesa sends a frame with a plain XPutImage instead of a shared-memory put
// and a round trip to the server, several times cheaper for a small window;
// without a window manager, showing, hiding, maximising and restoring are
// answered by the server alone and cannot wait on a WM.
xh::Process& Server() {
    static xh::Process server;
    return server;
}

// Starts the server and points DISPLAY (read by SDL when it starts) at it.
std::string StartServer() {
    try {
        Server() = xh::Spawn("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                                      "-extension", "MIT-SHM", "+extension", "GLX"});
    } catch (const std::exception& e) {
        return std::string("cannot start Xvfb: ") + e.what();
    }
    if (!Server().WaitForStdout("\n", std::chrono::seconds(30))) return "Xvfb did not start: " + Server().Stderr();
    const std::string display = ":" + std::to_string(std::atoi(Server().Stdout().c_str()));
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return {};
}

class Storm : public testing::Test {
protected:
    void SetUp() override {
        const std::string failed = StartServer();
        if (!failed.empty()) GTEST_SKIP() << failed;
        // One rasteriser thread: for frames this small, waking a pool of them
        // costs more than the drawing. Read when the GL context is created.
        setenv("LP_NUM_THREADS", "0", 0);
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("prozel-storm-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        WriteBmp(dir_ / "tekstura1.bmp", 0, 0, 255);
        WriteBmp(dir_ / "tekstura2.bmp", 0, 255, 0);
        WriteBmp(dir_ / "tekstura3.bmp", 255, 0, 0);
        fs::current_path(dir_);
        prozel_test::RecordBoxes();
        prozel_test::RecordedBoxes().clear();
    }
    void TearDown() override {
        if (dir_.empty()) return;
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path old_, dir_;
};

TEST_F(Storm, AMillionRandomMessagesLeaveTheFormSound) {
    const std::uint64_t seed = EnvNumber("PROZEL_STORM_SEED", 20240611);
    const std::uint64_t count = EnvNumber("PROZEL_STORM_MESSAGES", 1000000);
    SCOPED_TRACE("PROZEL_STORM_SEED=" + std::to_string(seed));

    TBurzowaForma* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    // Not the main form: Escape and WM_CLOSE hide it and end nothing.
    Application->SetMainForm(nullptr);
    ASSERT_TRUE(form->HandleAllocated());
    ASSERT_TRUE(prozel_test::RecordedBoxes().empty()) << prozel_test::RecordedBoxes()[0].text;
    form->Show();
    // Small frames: the storm is about the messages, not the fill rate.
    form->SetClientSize(64, 48);
    Application->ProcessMessages();
    while (glGetError() != GL_NO_ERROR) {
    }

    std::mt19937_64 rng(seed);
    auto below = [&rng](std::uint64_t n) { return static_cast<std::uint64_t>(rng() % n); };
    // Coordinates: mostly inside a window, sometimes anywhere in 16 bits.
    auto coordinate = [&]() -> int {
        switch (below(4)) {
            case 0: return static_cast<int>(below(0x10000));
            case 1: return static_cast<int>(0x10000 - 1 - below(64));  // just left of / above the window
            default: return static_cast<int>(below(2000));
        }
    };
    auto mouseFlags = [&]() -> WPARAM {
        switch (below(4)) {
            case 0: return MK_LBUTTON;
            case 1: return MK_RBUTTON;
            case 2: return below(0x80);
            default: return static_cast<WPARAM>(rng());
        }
    };
    auto keyData = [&]() -> LPARAM {
        LPARAM d = static_cast<LPARAM>(below(0x10000)) | (static_cast<LPARAM>(below(0x100)) << 16);
        const LPARAM mods[] = {KEYDATA_SHIFT, KEYDATA_CTRL, KEYDATA_ALTGR, KEYDATA_SUPER, KEYDATA_ALT, KEYDATA_REPEAT};
        for (LPARAM m : mods)
            if (below(3) == 0) d |= m;
        return d;
    };

    std::uint64_t f1Presses = 0;
    std::string last;
    for (std::uint64_t i = 1; i <= count; ++i) {
        std::ostringstream what;
        const auto kind = below(100);
        if (kind < 30) {
            const WPARAM w = mouseFlags();
            const int x = coordinate(), y = coordinate();
            what << "WM_MOUSEMOVE " << w << " " << x << "," << y;
            form->Perform(WM_MOUSEMOVE, w, MAKELPARAM(x, y));
        } else if (kind < 42) {
            static const unsigned buttons[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP};
            const unsigned m = buttons[below(4)];
            const WPARAM w = mouseFlags();
            const int x = coordinate(), y = coordinate();
            what << "button " << m << " " << w << " " << x << "," << y;
            form->Perform(m, w, MAKELPARAM(x, y));
        } else if (kind < 52) {
            int delta;
            switch (below(4)) {
                case 0: delta = WHEEL_DELTA; break;
                case 1: delta = -WHEEL_DELTA; break;
                case 2: delta = static_cast<int>(below(7)) - 3; break;
                default: delta = static_cast<int>(below(0x10000)) - 0x8000; break;
            }
            const WPARAM w = MAKEWPARAM(static_cast<int>(below(0x80)), delta);
            what << "WM_MOUSEWHEEL " << delta;
            form->Perform(WM_MOUSEWHEEL, w, MAKELPARAM(coordinate(), coordinate()));
        } else if (kind < 72) {
            const WPARAM key = below(256);
            const LPARAM data = keyData();
            if (key == VK_F1) ++f1Presses;
            what << "WM_KEYDOWN " << key << " " << std::hex << data;
            form->Perform(WM_KEYDOWN, key, data);
        } else if (kind < 78) {
            int w, h;
            switch (below(4)) {
                case 0: w = h = 0; break;
                case 1:
                    w = static_cast<int>(below(2));
                    h = static_cast<int>(below(2));
                    break;
                case 2:
                    w = static_cast<int>(below(0x10000));
                    h = static_cast<int>(below(0x10000));
                    break;
                default:
                    w = static_cast<int>(below(2000));
                    h = static_cast<int>(below(2000));
                    break;
            }
            const unsigned m = below(4) ? WM_SIZE : WM_SIZING;
            what << (m == WM_SIZE ? "WM_SIZE " : "WM_SIZING ") << w << "x" << h;
            form->Perform(m, below(5), MAKELPARAM(w, h));
        } else if (kind < 82) {
            static const WPARAM commands[] = {SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE, SC_CLOSE};
            const WPARAM c = commands[below(4)] | below(16);
            what << "WM_SYSCOMMAND " << std::hex << c;
            form->Perform(WM_SYSCOMMAND, c, static_cast<LPARAM>(rng()));
        } else if (kind < 97) {
            what << "KrokAnimacji";
            form->KrokAnimacji(form->Timer());
        } else if (kind < 99) {
            what << "WM_PAINT";
            form->Perform(WM_PAINT, 0, 0);
        } else {
            // Whatever else a window is sent; WM_CLOSE among them.
            const unsigned m = below(8) == 0 ? WM_CLOSE : static_cast<unsigned>(below(0x400));
            what << "message " << m;
            form->Perform(m, static_cast<WPARAM>(rng()), static_cast<LPARAM>(rng()));
        }
        last = what.str();

        if (i % 1000 == 0) {
            SCOPED_TRACE("after message " + std::to_string(i) + ": " + last);
            // The captions with readings come and go.
            if (i % 50000 == 0) form->FInformacjeWTytule = below(2) == 0;
            const GLenum error = glGetError();
            ASSERT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << "GL error 0x" << std::hex << error;
            const std::string wada = form->Wada();
            ASSERT_TRUE(wada.empty()) << wada;
            ASSERT_TRUE(ValidUtf8(form->Caption())) << form->Caption();
            ASSERT_TRUE(form->HandleAllocated());
            // What the window system answered meanwhile (sizes, exposes).
            Application->ProcessMessages();
        }
    }

    // Every F1 opened the about box, whatever the modifiers; nothing else
    // opened one.
    EXPECT_EQ(prozel_test::RecordedBoxes().size(), f1Presses);
    for (const auto& box : prozel_test::RecordedBoxes()) {
        ASSERT_EQ(box.title, "TProzel");
        ASSERT_NE(box.text.find(TekstPomocy), std::string::npos);
    }
    delete form;
}

}  // namespace
