// The empty reference list: an object that answers only IUnknown and IReferenceList.
#pragma once

#include "platform/com/hresult.h"

struct IUnknown;

// S_OK with the object and one reference; E_POINTER for a null out.
HRESULT create_ReferenceList(IUnknown** out);
