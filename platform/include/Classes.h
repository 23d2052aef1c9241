/// @file
/// Components and their ownership, the event types of forms and timers, and
/// the set of modifier keys held with a key.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Messages.h"

/// The root of the class tree: an event names its sender as a TObject.
class TObject {
public:
    virtual ~TObject() = default;
};

/// An object with an owner. A component is destroyed by its owner, after the
/// owner's own destructor body; one destroyed earlier leaves its owner's list.
class TComponent : public TObject {
public:
    /// Joins Owner's components; a null Owner leaves it to the caller.
    explicit TComponent(TComponent* Owner);
    /// Destroys the owned components first, then leaves the owner's list.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    /// Null for a component nobody owns, and for one whose owner is destroying it.
    TComponent* Owner() const { return FOwner; }
    /// Destroys the owned components, newest first.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

/// An event with only its sender, such as TTimer::OnTimer.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// Modifier keys held with a key press. Lock states (NumLock, CapsLock,
/// ScrollLock) are not modifiers and never appear here.
class TShiftState {
public:
    /// One modifier; the flags are bits, and are also reached unqualified.
    enum Flag : unsigned {
        ssShift = 1,  ///< Either Shift.
        ssAlt = 2,    ///< Either Alt (not AltGr).
        ssCtrl = 4,   ///< Either Ctrl.
        ssAltGr = 8,  ///< AltGr, the right Alt of layouts that have one.
        ssSuper = 16  ///< Either Windows (Super) key.
    };
    /// No modifier.
    constexpr TShiftState() = default;
    /// The one modifier f.
    constexpr TShiftState(Flag f) : FBits(f) {}
    /// Whether f is held.
    constexpr bool Contains(Flag f) const { return (FBits & f) != 0; }
    /// Whether no modifier is held.
    constexpr bool Empty() const { return FBits == 0; }
    /// The flags as one number, Flag values or'ed together.
    constexpr unsigned Bits() const { return FBits; }
    /// The modifiers of both.
    constexpr TShiftState operator|(TShiftState o) const { return FromBits(FBits | o.FBits); }
    /// Adds f and returns this set, so that `s << ssShift << ssCtrl` adds both.
    constexpr TShiftState& operator<<(Flag f) {
        FBits |= f;
        return *this;
    }
    /// Equal when the same modifiers are held.
    constexpr bool operator==(const TShiftState&) const = default;
    /// The set from Bits(); bits that are no Flag are dropped.
    static constexpr TShiftState FromBits(unsigned bits) {
        TShiftState s;
        s.FBits = bits & 31u;
        return s;
    }

private:
    unsigned FBits = 0;
};
using enum TShiftState::Flag;

/// The modifiers a key message's lParam carries (the KEYDATA_ bits of
/// Messages.h); every other bit is ignored.
TShiftState KeyDataToShiftState(LPARAM keyData);
/// The KEYDATA_ bits for the modifiers, as a key message's lParam carries
/// them; the other bits are 0.
LPARAM ShiftStateToKeyData(TShiftState shift);

/// TForm::OnKeyDown: Key is the virtual-key code, and setting it to 0
/// consumes the key, so the form does not act on it.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

/// What TForm::Close does with a form once TForm::OnClose has run. Closing
/// the main form ends the application whatever is chosen, except caNone.
enum TCloseAction {
    caNone,     ///< Nothing: the form stays open.
    caHide,     ///< Hides the form; the default.
    caFree,     ///< As caHide: the form stays until its owner destroys it.
    caMinimize  ///< Minimises the form.
};
/// TForm::OnClose: Action starts as caHide and the handler may change it.
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
