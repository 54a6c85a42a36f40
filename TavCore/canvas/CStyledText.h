// A self-drawing text with shadow and outline that devices make.
#pragma once

#include "model/IStyledText.h"

namespace TavGraph {

// With one reference, or null.
IStyledText* new_StyledText();

}  // namespace TavGraph
