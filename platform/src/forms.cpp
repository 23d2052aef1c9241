#include <cstdio>
#include <cstring>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "backend.h"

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
    backend::DestroyFormWindow(FHandle);
    FHandle = nullptr;
}

HWND TForm::Handle() {
    if (!FHandle) {
        FHandle = backend::CreateFormWindow(this, FDescription, FCaption);
        if (FHandle) backend::DrawableSize(FHandle, FClientWidth, FClientHeight);
    }
    return FHandle;
}

void TForm::SetCaption(const std::string& value) {
    FCaption = value;
    backend::SetWindowCaption(FHandle, value);
}

void TForm::SetClientSize(int width, int height) {
    if (FHandle) {
        backend::SetWindowClientSize(FHandle, width, height);
    } else {
        FClientWidth = width;
        FClientHeight = height;
    }
}

void TForm::Show() {
    RunAfterConstruction();
    FVisible = true;
    backend::ShowFormWindow(Handle());
}

void TForm::Hide() {
    FVisible = false;
    backend::HideFormWindow(FHandle);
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
        case WM_KEYDOWN: {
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

int TScreen::Width() const { return backend::ScreenWidth(); }
int TScreen::Height() const { return backend::ScreenHeight(); }

namespace {
TScreen theScreen;
TApplication theApplication;
}  // namespace
TScreen* Forms::Screen = &theScreen;
TApplication* Application = &theApplication;

// TApplication

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

void TApplication::SetPendingDescription(const TFormDescription* d) { PendingDescription() = d; }

void TApplication::Initialize() {}

void TApplication::Run() {
    if (!FMainForm) return;
    FMainForm->Show();
    if (!FMainForm->HandleAllocated()) {
        std::fprintf(stderr, "%s: the main window cannot be shown\n", Title.c_str());
        ExitCode = 1;
        return;
    }
    while (!FTerminated) backend::PumpMessages(true);
}

bool TApplication::HandleMessage() {
    backend::PumpMessages(true);
    return !FTerminated;
}

void TApplication::ProcessMessages() { backend::PumpMessages(false); }

void TApplication::ShowException(Exception* E) {
    MessageBox(FMainForm && FMainForm->Visible() ? FMainForm->Handle() : nullptr, E ? E->Message : "", Title,
               MB_OK | MB_ICONERROR);
}

// TTimer

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) { Reschedule(); }

TTimer::~TTimer() { backend::TimerDestroyed(this); }

void TTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    Reschedule();
}

void TTimer::SetInterval(std::uint32_t value) {
    if (value == FInterval) return;
    FInterval = value;
    Reschedule();
}

void TTimer::Reschedule() { backend::TimerChanged(this); }

void TTimer::Tick() {
    if (FEnabled && OnTimer) OnTimer(this);
}
