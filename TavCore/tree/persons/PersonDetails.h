// The records of a person that tell a real person from a placeholder: the name parts, the four life events,
// the note and the three descriptive features (place, occupation and the third feature).
#pragma once

#include "TavCore/record/events/CBirthValue.h"
#include "TavCore/record/events/CBurialValue.h"
#include "TavCore/record/events/CChristeningValue.h"
#include "TavCore/record/events/CDeathValue.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "TavCore/record/values/CNameParts.h"
#include "TavCore/record/values/FeatureUse.h"

namespace core {

struct PersonDetails {
    PersonDetails();
    PersonDetails(const PersonDetails& other);
    PersonDetails& operator=(const PersonDetails&) = delete;
    ~PersonDetails();
    // The records' features count as uses, or give their uses back (FeatureUse).
    void set_Counted(bool counted);

    CNameParts name;
    CBirthValue birth;
    CChristeningValue christening;
    // Also holds the living flag.
    CDeathValue death;
    CBurialValue burial;
    CNoteRecord note;
    // Kinds 6, 5 and 9; the shared empty feature when unset, never null.
    FeatureUse place;
    FeatureUse occupation;
    FeatureUse extra;
};

}  // namespace core
