// The counted tear-offs a family hands out for the faces it does not carry itself: information, icon and
// source owner. Each forwards to the family, which the tree owns.
#pragma once

#include "platform/com/unknown.h"

namespace core {

class CFamily;

// A new tear-off of the family for iid with one reference; E_NOINTERFACE and null for other faces.
HRESULT new_FamilyFace(CFamily* family, REFIID iid, void** out);

}  // namespace core
