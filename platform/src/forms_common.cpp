// What a form and the application object do on every platform: the pending
// description CreateForm hands to the constructor, the close flow, the
// messages a form reads, and the main loop's shape. The backends' own files
// create, show and size the windows and pump the messages.
#include <cstdio>
#include <cstring>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"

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

void TForm::Hide() {
    FVisible = false;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) {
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
            Message.WParam = key;
            break;
        }
        case WM_SIZE:
            FClientWidth = LOWORD(static_cast<std::uintptr_t>(Message.LParam));
            FClientHeight = HIWORD(static_cast<std::uintptr_t>(Message.LParam));
            break;
        case WM_CLOSE: Close(); break;
        default: break;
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

namespace {
TScreen theScreen;
TApplication theApplication;
}  // namespace
TScreen* Forms::Screen = &theScreen;
TApplication* Application = &theApplication;

// TApplication

TApplication::TApplication() : TComponent(nullptr) {}

// Forms left alive at exit are destroyed while this is still the
// application, not after its members are gone.
TApplication::~TApplication() { DestroyComponents(); }

void TApplication::SetPendingDescription(const TFormDescription* d) { PendingDescription() = d; }

void TApplication::Run() {
    if (!FMainForm) return;
    FMainForm->Show();
    if (!FMainForm->HandleAllocated()) {
        std::fprintf(stderr, "%s: the main window cannot be shown\n", Title.c_str());
        ExitCode = 1;
        return;
    }
    while (!FTerminated) HandleMessage();
}

void TApplication::ShowException(Exception* E) {
    MessageBox(FMainForm && FMainForm->Visible() ? FMainForm->Handle() : nullptr, E ? E->Message : "", Title,
               MB_OK | MB_ICONERROR);
}
