/*
 * Keeps the ownership tree, where a component joins its owner's list on construction and leaves it
 * on destruction, and maps modifier sets to and from key-message bits.
 */
#include <algorithm>

#include "Classes.h"

TComponent::TComponent(TComponent* Owner) : FOwner(Owner) {
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        // Already popped, so its destructor must not search this list; rereading the list each
        // pass lets that destructor delete siblings.
        last->FOwner = nullptr;
        delete last;
    }
}

// Other bits, repeat included, are dropped: bits 25 and 29 give ssShift | ssAlt = 3.
TShiftState KeyDataToShiftState(LPARAM keyData) {
    TShiftState s;
    if (keyData & KEYDATA_SHIFT) s << ssShift;
    if (keyData & KEYDATA_CTRL) s << ssCtrl;
    if (keyData & KEYDATA_ALT) s << ssAlt;
    if (keyData & KEYDATA_ALTGR) s << ssAltGr;
    if (keyData & KEYDATA_SUPER) s << ssSuper;
    return s;
}

LPARAM ShiftStateToKeyData(TShiftState shift) {
    LPARAM d = 0;
    if (shift.Contains(ssShift)) d |= KEYDATA_SHIFT;
    if (shift.Contains(ssCtrl)) d |= KEYDATA_CTRL;
    if (shift.Contains(ssAlt)) d |= KEYDATA_ALT;
    if (shift.Contains(ssAltGr)) d |= KEYDATA_ALTGR;
    if (shift.Contains(ssSuper)) d |= KEYDATA_SUPER;
    return d;
}
