// The three address records of a person, at most one per kind, and the current one. A new person has a
// private record in the first slot.
#pragma once

#include <array>
#include <memory>

#include "TavCore/record/values/CAddressRecord.h"
#include "platform/com/unknown.h"

class CAddressSlots {
public:
    CAddressSlots();
    CAddressSlots(const CAddressSlots& other);
    CAddressSlots& operator=(const CAddressSlots& other);
    ~CAddressSlots();
    // The record of the kind becomes current, made in the first empty slot when missing; false when all
    // three slots hold other kinds.
    bool select(LONG kind);
    CAddressRecord* current() const;
    CAddressRecord* find(LONG kind) const;
    // Whether a record of the three kinds an address set lists holds a text.
    bool has_Text() const;
    // Deletes every empty record but the current one.
    void prune();
    // The records' features count as uses, or give their uses back (FeatureUse).
    void set_Counted(bool counted);

private:
    std::array<std::unique_ptr<CAddressRecord>, 3> records_;
    int current_;
};
