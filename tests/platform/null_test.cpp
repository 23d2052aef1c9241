// No window system: the null backend goes through the same shared code.
#include <gtest/gtest.h>

#include "ExtCtrls.h"
#include "Forms.h"
#include "platform_state.h"

namespace {
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(NullBackend, NoWindowBoxesOnStandardErrorTimersRunAndTheLoopEnds) {
    platform::P().backend = platform::CreateNullBackend();
    SetModalBoxHook({});
    CaptureStderr();
    ShowMessage("Nie udało się ustalić formatu pikseli");
    EXPECT_EQ(GetCapturedStderr(), Application->Title + ": Nie udało się ustalić formatu pikseli\n");

    auto* form = new TForm(Application);
    EXPECT_EQ(form->Handle(), nullptr);
    EXPECT_EQ(GetDC(form->Handle()), nullptr);
    EXPECT_EQ(Screen->Width(), 0);
    EXPECT_EQ(Screen->Height(), 0);

    TTimer timer(nullptr);
    timer.SetInterval(2);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetEnabled(true);
    for (int i = 0; i < 100 && ticks < 3; ++i) EXPECT_TRUE(Application->HandleMessage());
    EXPECT_EQ(ticks, 3);
    // With no timer running nothing can ever happen: the loop ends.
    timer.SetEnabled(false);
    EXPECT_FALSE(Application->HandleMessage());
    Application->ResetTerminated();

    // The main form cannot be shown: Run says so and fails.
    Application->SetMainForm(form);
    CaptureStderr();
    Application->Run();
    EXPECT_NE(GetCapturedStderr().find("cannot be shown"), std::string::npos);
    EXPECT_EQ(Application->ExitCode, 1);
    delete form;
    Application->ExitCode = 0;
    Application->ResetTerminated();
}

}  // namespace
