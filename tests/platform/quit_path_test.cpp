// The quit path's own rules on the fake backend, without any window system:
// a quit request's time limit is held off while the main form's OnClose
// runs, and the window of a main form still being made, lost, is the main
// window: said so, closed once the form is made, never mapped.
#include <gtest/gtest.h>
#include <signal.h>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "boxes.h"
#include "fake_backend.h"
#include "quit_request.h"

namespace {
using platform::QuitEvent;
using platform::QuitVerdict;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

FakeBackend* fake = nullptr;

class QuitPath : public testing::Test {
protected:
    void SetUp() override {
        fake = &InstallFake();
        // Boxes reach the fake backend.
        SetModalBoxHook({});
        platform::ForgetQuitRequests();
    }
    void TearDown() override {
        prozel_test::RecordBoxes();
        prozel_test::RecordedBoxes().clear();
        Application->DestroyComponents();
        Application->SetMainForm(nullptr);
        Application->ResetTerminated();
        Application->ExitCode = 0;
        platform::P().quitStatus = 0;
        platform::P().quitClosing = false;
        platform::NoteOnCloseRunning(false);
        platform::ForgetQuitRequests();
        fake = nullptr;
    }
};

QuitVerdict GraceOver(std::int64_t atMs) { return platform::TakeQuitEvent(QuitEvent::GraceOver, SIGTERM, atMs); }

TEST_F(QuitPath, TheTimeLimitIsHeldOffWhileTheMainFormsOnCloseRunsAndForOneLimitAfter) {
    struct TForma : TForm {
        using TForm::TForm;
    };
    TForma* form = nullptr;
    Application->CreateForm(form);
    std::vector<QuitVerdict> during;
    form->OnClose = [&](TObject*, TCloseAction&) {
        during.push_back(GraceOver(2100));
        during.push_back(GraceOver(4100));
    };
    ASSERT_EQ(platform::TakeQuitEvent(QuitEvent::Request, SIGTERM, 100), QuitVerdict::Close);
    fake->quit = 128 + SIGTERM;
    Application->Run();
    EXPECT_EQ(during, (std::vector<QuitVerdict>{QuitVerdict::Extend, QuitVerdict::Extend}));
    EXPECT_EQ(Application->ExitCode, 128 + SIGTERM);
    // OnClose has returned: the end after it has one whole limit, no more.
    EXPECT_EQ(GraceOver(6100), QuitVerdict::Extend);
    EXPECT_EQ(GraceOver(8100), QuitVerdict::EndNow);
}

TEST_F(QuitPath, AMainFormsWindowLostWhileTheFormIsBeingMadeIsTheMainWindow) {
    const struct {
        const char* label;
        bool inABox;
    } cases[] = {
        {"while its constructor runs", false},
        {"while a box of its constructor is open", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        static bool inABox;
        static int closes;
        static bool endedWhileMade;
        inABox = c.inABox;
        closes = 0;
        struct TForma : TForm {
            explicit TForma(TComponent* Owner) : TForm(Owner) {
                OnClose = [](TObject*, TCloseAction&) { ++closes; };
                HWND window = Handle();
                // What the backend does when it finds the window destroyed.
                auto lose = [window, this] {
                    window->lost = true;
                    platform::WindowLost(window, this);
                };
                if (inABox) {
                    fake->whileOpen = [lose] {
                        lose();
                        return platform::BoxOutcome::Cancelled;
                    };
                    ShowMessage("Brak pliku tekstury tekstura1.bmp");
                    // The program is ending: the next text goes out.
                    ShowMessage("Brak pliku tekstury tekstura2.bmp");
                } else {
                    lose();
                }
                endedWhileMade = Application->Terminated();
            }
        };
        TForma* form = nullptr;
        CaptureStderr();
        Application->CreateForm(form);
        const std::string err = GetCapturedStderr();
        std::string expected = "prozel: the main window was destroyed by another program\n";
        if (c.inABox) expected += Application->Title + ": Brak pliku tekstury tekstura2.bmp\n";
        EXPECT_EQ(err, expected);
        EXPECT_FALSE(endedWhileMade) << "the loop ended before the form could be closed";
        EXPECT_EQ(closes, 0);
        fake->calls.clear();
        Application->Run();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(Application->ExitCode, 1);
        EXPECT_TRUE(fake->calls.empty()) << "a lost window was shown: " << fake->calls.front();
        TearDown();
        SetUp();
    }
}

}  // namespace
