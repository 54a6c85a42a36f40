// The product's texts shared by every deliverable: title, web address, version text, the registry paths of
// per-version data, and the broadcast of a message to a model object's listeners.
#pragma once

#include "platform/com/unknown.h"

const char16_t* load_DefaultTitle();
const char16_t* load_DefaultText();
// Major and minor number separated by a point.
const char16_t* load_VersionNumbers();
// Major and minor from the version text, the build number from the library's build date; false when the
// version text is not two numbers.
bool get_Version(LONG* major, LONG* minor, bool* beta, LONG* build);
// "v%d.%d(%d)%s" in the text ring.
const char16_t* get_VersionText();
const char16_t* get_AppGuidText();
const char16_t* get_VersionKey();
const char16_t* get_CommonKey();
// Passes a message to every IMessageEvents sink connected to the source; the first failing sink stops it.
HRESULT fire_Message(IUnknown* source, LONG kind, const char16_t* text, LONG_PTR a, LONG_PTR b);
