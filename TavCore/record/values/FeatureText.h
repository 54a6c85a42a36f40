// Values that hold shared features (name parts, addresses, places): the text of a feature and storing the
// feature of a text from the tree's feature lists.
#pragma once

#include "TavCore/record/values/FeatureUse.h"

struct IFeatureCatalog;

// The feature's text; the empty text for a null feature or one without text.
const char16_t* text_Of(IFeature* feature);
// Stores in `slot` the feature of `kind`'s list for the text and answers the list's result. The slot is
// never left null: when the list gives nothing it holds the shared empty feature; when the catalog has no
// such list the slot keeps its feature. An empty or null text stores the shared empty feature, which every
// list answers for it, without asking the list (the catalog still makes the list).
HRESULT store_Feature(FeatureUse& slot, IFeatureCatalog* catalog, LONG kind, const char16_t* text);
