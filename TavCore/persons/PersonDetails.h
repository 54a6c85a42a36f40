// The records of a person that tell a real person from a placeholder: the name parts, the four life events,
// the note and the three descriptive features (place, occupation and the third feature).
#pragma once

#include <string>

#include "TavCore/dates/CJulianDate.h"
#include "TavCore/values/CNameParts.h"
#include "platform/com/ComPtr.h"

struct IFeature;

namespace core {

// Birth, christening, death or burial: a date (year 0 when none) and a place.
struct LifeRecord {
    CJulianDate date;
    std::u16string place;

    bool has_Date() const { return date.get_Year() != 0; }
    bool empty() const { return !has_Date() && place.empty(); }
};

struct PersonDetails {
    PersonDetails();
    PersonDetails(const PersonDetails& other);
    PersonDetails& operator=(const PersonDetails&) = delete;
    ~PersonDetails();

    CNameParts name;
    LifeRecord birth;
    LifeRecord christening;
    LifeRecord death;
    LifeRecord burial;
    std::u16string note;
    // Kinds 6, 5 and 9; the shared empty feature when unset, never null.
    com::ComPtr<IFeature> place;
    com::ComPtr<IFeature> occupation;
    com::ComPtr<IFeature> extra;
};

}  // namespace core
