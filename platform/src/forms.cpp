// Forms on the backend: windows are made, captioned, sized and shown
// through it, and the application's loop pumps its events.
#include "Forms.h"
#include "platform_state.h"

using platform::B;

// TForm

TForm::~TForm() {
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
    if (FHandle) B().DestroyWindow(FHandle);
    FHandle = nullptr;
}

HWND TForm::Handle() {
    if (!FHandle) {
        FHandle = B().CreateWindow(this, FDescription, FCaption);
        if (FHandle) B().ClientSize(FHandle, FClientWidth, FClientHeight);
    }
    return FHandle;
}

void TForm::SetCaption(const std::string& value) {
    FCaption = value;
    if (FHandle) B().SetCaption(FHandle, value);
}

void TForm::SetClientSize(int width, int height) {
    if (FHandle) {
        B().SetClientSize(FHandle, width, height);
    } else {
        FClientWidth = width;
        FClientHeight = height;
    }
}

void TForm::Show() {
    RunAfterConstruction();
    FVisible = true;
    ShowWindow(Handle(), SW_SHOW);
}

// TScreen

int TScreen::Width() const { return B().ScreenWidth(); }
int TScreen::Height() const { return B().ScreenHeight(); }

// TApplication

// The forms go while this is still the application object: their
// destructors ask it to quit and leave it as the main form, also when the
// program's exit destroys it.
void TApplication::Initialize() { B(); }

bool TApplication::HandleMessage() {
    platform::PumpMessages(true);
    return !FTerminated;
}

void TApplication::ProcessMessages() { platform::PumpMessages(false); }
