// Components, events and the modifier set.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Messages.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// A component is destroyed by its owner, after the owner's own destructor body.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    // Destroys the owned components, newest first.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Modifier keys held with a key press. Lock states (NumLock, CapsLock,
// ScrollLock) are not modifiers and never appear here.
class TShiftState {
public:
    enum Flag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssAltGr = 8, ssSuper = 16 };
    constexpr TShiftState() = default;
    constexpr TShiftState(Flag f) : FBits(f) {}
    constexpr bool Contains(Flag f) const { return (FBits & f) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr unsigned Bits() const { return FBits; }
    constexpr TShiftState operator|(TShiftState o) const { return FromBits(FBits | o.FBits); }
    constexpr TShiftState& operator<<(Flag f) {
        FBits |= f;
        return *this;
    }
    constexpr bool operator==(const TShiftState&) const = default;
    static constexpr TShiftState FromBits(unsigned bits) {
        TShiftState s;
        s.FBits = bits & 31u;
        return s;
    }

private:
    unsigned FBits = 0;
};
using enum TShiftState::Flag;

// The modifier set carried in a key message's lParam.
TShiftState KeyDataToShiftState(LPARAM keyData);
LPARAM ShiftStateToKeyData(TShiftState shift);

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
