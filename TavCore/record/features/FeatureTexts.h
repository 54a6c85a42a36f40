// The captions of the feature kinds and the texts the feature lists show.
#pragma once

#include "platform/win/types.h"

namespace core {

// Kinds run from 0 to kFeatureKinds - 1; each has a caption.
inline constexpr LONG kFeatureKinds = 13;
inline constexpr UINT kTextFeatureList = 4220;  // caption of a feature list's information

// The translated caption of a kind (0 to kFeatureKinds - 1); stays valid for the life of the process.
const char16_t* feature_Caption(LONG kind);

}  // namespace core
