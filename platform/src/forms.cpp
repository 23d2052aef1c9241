// Forms, the screen and the application object on every platform: the
// description CreateForm hands to the constructor, the close flow, the
// messages a form reads, placement; windows are made, captioned, sized and
// shown through the backend.
#include <cstring>
#include <optional>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "platform_state.h"
#include "rules.h"

using platform::B;

namespace {
const TFormDescription*& PendingDescription() {
    static const TFormDescription* pending = nullptr;
    return pending;
}
bool& PendingMainForm() {
    static bool pending = false;
    return pending;
}
}  // namespace

namespace platform {
// A position of -1 centres the window on that axis, using the size already raised to at least 1:
// width 300 on a 1024 screen gives x = 362, and width 1000 on an 800 screen gives x = -100.
Placement PlaceWindow(const TFormDescription& d, int screenWidth, int screenHeight) {
    Placement at;
    at.width = d.Width > 0 ? d.Width : 1;
    at.height = d.Height > 0 ? d.Height : 1;
    at.x = d.Left == -1 ? (screenWidth - at.width) / 2 : d.Left;
    at.y = d.Top == -1 ? (screenHeight - at.height) / 2 : d.Top;
    return at;
}
}  // namespace platform

// TForm

void* AllocateZeroedForm(std::size_t size) {
    void* p = ::operator new(size);
    std::memset(p, 0, size);
    return p;
}

TForm::TForm(TComponent* Owner) : TComponent(Owner) {
    if (const TFormDescription* d = PendingDescription()) FDescription = *d;
    PendingDescription() = nullptr;
    // A form made by the first CreateForm is the main form while it is
    // still being made (its constructor may show boxes and pump the loop).
    if (PendingMainForm() && !platform::P().mainFormToBe) platform::P().mainFormToBe = this;
    PendingMainForm() = false;
    FCaption = FDescription.Caption;
    KeyPreview = FDescription.KeyPreview;
    FClientWidth = FDescription.Width;
    FClientHeight = FDescription.Height;
}

TForm::~TForm() {
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
    if (platform::P().mainFormToBe == this) platform::P().mainFormToBe = nullptr;
    if (FHandle) B().DestroyWindow(FHandle);
    FHandle = nullptr;
}

// Makes the window on first use. When the backend returns null, nothing is remembered and the next
// call tries again.
HWND TForm::Handle() {
    if (!FHandle) {
        platform::Backend& b = B();
        const platform::Placement at = platform::PlaceWindow(FDescription, b.ScreenWidth(), b.ScreenHeight());
        FHandle = b.CreateWindow(this, FDescription, at, FCaption);
        if (FHandle) b.ClientSize(FHandle, FClientWidth, FClientHeight);
    }
    return FHandle;
}

void TForm::SetCaption(const std::string& value) {
    FCaption = value;
    if (FHandle) B().SetCaption(FHandle, value);
}

void TForm::SetClientSize(int width, int height) {
    if (FHandle) {
        // The size fields are left alone here; they follow when WM_SIZE reaches WndProc.
        B().SetClientSize(FHandle, width, height);
    } else {
        FClientWidth = width;
        FClientHeight = height;
    }
}

void TForm::Show() {
    RunAfterConstruction();
    FVisible = true;
    // Failure is silent here, which is why TApplication::Run checks HandleAllocated after showing
    // the main form.
    if (HWND h = Handle()) B().Show(h);
}

void TForm::Hide() {
    FVisible = false;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) {
        // While this object lives, QuitNow only records its status instead of closing again. It is
        // destroyed before the action is read, so a quit request that came during OnClose ends the
        // loop even if the handler chose caNone.
        std::optional<platform::MainFormClosing> closing;
        if (Application->MainForm() == this) closing.emplace();
        OnClose(this, action);
    }
    if (action == caNone) return;
    // For the main form every action but caNone ends the program, caMinimize included.
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == caMinimize) {
        if (FHandle) ShowWindow(FHandle, SW_SHOWMINIMIZED);
    } else {
        Hide();
    }
}

void TForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            WORD key = static_cast<WORD>(Message.WParam);
            if (OnKeyDown) OnKeyDown(this, key, KeyDataToShiftState(Message.LParam));
            // Hands the handler's change of the key back to whoever sent the message.
            Message.WParam = key;
            break;
        }
        case WM_SIZE:
            // The low word is the width and the high word the height: 0x01E00280 is 640 by 480.
            FClientWidth = LOWORD(static_cast<std::uintptr_t>(Message.LParam));
            FClientHeight = HIWORD(static_cast<std::uintptr_t>(Message.LParam));
            break;
        case WM_CLOSE: Close(); break;
        default: break;
    }
}

// Calls WndProc directly, past Deliver: input is not withheld while a box is open, and a handler's
// exception reaches the caller.
LRESULT TForm::Perform(unsigned Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    WndProc(m);
    return m.Result;
}

void TForm::RunAfterConstruction() {
    if (FConstructed) return;
    // Set before the call, so that an AfterConstruction that calls Show does not run itself again.
    FConstructed = true;
    AfterConstruction();
}

// TScreen

int TScreen::Width() const { return B().ScreenWidth(); }
int TScreen::Height() const { return B().ScreenHeight(); }

namespace {
TScreen theScreen;
TApplication theApplication;
}  // namespace
TScreen* Forms::Screen = &theScreen;
TApplication* Application = &theApplication;

// TApplication (its loop is in loop.cpp)

TApplication::TApplication() : TComponent(nullptr) {}

// Forms left alive at exit are destroyed while this is still the
// application, not after its members are gone.
TApplication::~TApplication() { DestroyComponents(); }

// Called only for its effect: the backend is chosen now, not at the first window or timer.
void TApplication::Initialize() { B(); }

void TApplication::SetPendingDescription(const TFormDescription* d, bool mainForm) {
    PendingDescription() = d;
    PendingMainForm() = mainForm;
}

void TApplication::ShowException(Exception* E) {
    MessageBox(nullptr, E ? E->Message : "", Title, MB_OK | MB_ICONERROR);
}
