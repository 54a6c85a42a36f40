// A small counted object that holds a copy of a text and hands it out through IStringable.
#pragma once

#include "platform/com/hresult.h"

struct IStringable;

// E_INVALIDARG for a null text or out pointer; otherwise S_OK with the object and one reference.
HRESULT create_TextObject(const char16_t* text, IStringable** out);
