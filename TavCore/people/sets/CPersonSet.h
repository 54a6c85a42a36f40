// A set of persons behind IPersonManager: how the walks hand their results to charts, exports and lists.
#pragma once

#include <string>

#include "TavCore/people/sets/CPersonRef.h"
#include "TavCore/people/sets/PersonHashSet.h"

class CPersonSet final : public CPersonRef {
public:
    explicit CPersonSet(PersonHashSet persons) : persons_(std::move(persons)) {}

    const PersonHashSet& persons() const { return persons_; }
    // Swaps the set in: the caller's set gets this object's.
    void take(PersonHashSet& persons) { persons_.swap(persons); }

    // A new read-only collection over the set, in the set's order; it keeps this object alive.
    HRESULT get_Persons(IObjectCollection** out) override;
    // The name; empty when unnamed (not the base's person count).
    HRESULT get_String(const char16_t** text) override;

private:
    PersonHashSet persons_;
    std::u16string name_;
};

// A new set object that takes over the set (left empty; unchanged on failure); E_INVALIDARG and null when it
// cannot be made.
HRESULT new_PersonSetObject(IPersonManager** out, PersonHashSet& persons);
// A new set object over a copy of the set.
HRESULT copy_PersonSetObject(IPersonManager** out, const PersonHashSet& persons);
