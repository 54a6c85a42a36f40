// A model object as a small card: its kind in bold, its display text below, its icon at the left scaled to
// the two lines, on the tip background with a black frame. Lists show it as the tip of an object and
// dragged persons as their drag image.
#pragma once

#include "platform/gdi/IDisplayImage.h"

// The card of the object's IObjectInfo (an empty card when it has none), put onto its target with the
// opacity as constant alpha (255: opaque). E_POINTER for a null out.
HRESULT create_DisplayImage(IDisplayImage** out, IUnknown* object, BYTE opacity);
