#include <cstdio>
#include <cstring>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "platform_state.h"

using platform::B;

namespace {
const TFormDescription*& PendingDescription() {
    static const TFormDescription* pending = nullptr;
    return pending;
}
}  // namespace

// TForm

void* AllocateZeroedForm(std::size_t size) {
    void* p = ::operator new(size);
    std::memset(p, 0, size);
    return p;
}

TForm::TForm(TComponent* Owner) : TComponent(Owner) {
    if (const TFormDescription* d = PendingDescription()) FDescription = *d;
    PendingDescription() = nullptr;
    FCaption = FDescription.Caption;
    KeyPreview = FDescription.KeyPreview;
    FClientWidth = FDescription.Width;
    FClientHeight = FDescription.Height;
}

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

void TForm::Hide() {
    FVisible = false;
    ShowWindow(FHandle, SW_HIDE);
}

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == caMinimize) {
        ShowWindow(FHandle, SW_SHOWMINIMIZED);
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
            Message.WParam = key;
            break;
        }
        case WM_SIZE:
            FClientWidth = LOWORD(static_cast<std::uintptr_t>(Message.LParam));
            FClientHeight = HIWORD(static_cast<std::uintptr_t>(Message.LParam));
            break;
        case WM_CLOSE:
            Close();
            break;
        default:
            break;
    }
}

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

// TApplication

TApplication::TApplication() : TComponent(nullptr) {}
// The forms go while this is still the application object: their
// destructors ask it to quit and leave it as the main form, also when the
// program's exit destroys it.
TApplication::~TApplication() { DestroyComponents(); }

void TApplication::SetPendingDescription(const TFormDescription* d) { PendingDescription() = d; }

void TApplication::Initialize() { B(); }

void TApplication::Run() {
    if (!FMainForm) return;
    FMainForm->Show();
    if (!FMainForm->HandleAllocated()) {
        std::fprintf(stderr, "%s: the main window cannot be shown\n", Title.c_str());
        ExitCode = 1;
        return;
    }
    while (!FTerminated) platform::PumpMessages(true);
}

bool TApplication::HandleMessage() {
    platform::PumpMessages(true);
    return !FTerminated;
}

void TApplication::ProcessMessages() { platform::PumpMessages(false); }

void TApplication::ShowException(Exception* E) {
    MessageBox(FMainForm && FMainForm->Visible() ? FMainForm->Handle() : nullptr, E ? E->Message : "", Title,
               MB_OK | MB_ICONERROR);
}
