// The two drop descriptions: what a drag carries and where it lands.
//
// The person description keeps fixed slots (person, family, person list) on both sides; a destination set
// through ISelection keeps what the selection answered for the person and the family. Its text is
// "(source family) on (destination family)". The map description keeps any objects by interface id, falling
// back to the object under ISelection; its text lists the sources and the destinations.
#pragma once

#include "model/IDropDescription.h"

// A new person description (dragged persons) with one reference.
HRESULT create_DropDescription(IDropDescription** out);
// A new map description (dropped files and other objects) with one reference.
HRESULT create_DropDescriptionMap(IDropDescription** out);
