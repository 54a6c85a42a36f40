// The product's texts shared by every deliverable: title, web address, version text, the registry paths of
// per-version data, and the broadcast of a message to a model object's listeners.
#pragma once

#include "platform/com/unknown.h"

inline constexpr UINT kTextProductTitle = 4096;
inline constexpr UINT kTextVersionNumbers = 4097;
inline constexpr UINT kTextWebAddress = 4099;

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
// "SOFTWARE\<title>\<major>.<minor>\<application GUID>" in the text ring.
const char16_t* get_VersionKey();
// "SOFTWARE\<title>\all\<application GUID>" in the text ring.
const char16_t* get_CommonKey();
// Passes a message to every IMessageEvents sink connected to the source; the first failing sink stops it.
HRESULT fire_Message(IUnknown* source, LONG kind, const char16_t* text, LONG_PTR a, LONG_PTR b);

namespace core {
// Days from 30 December 1899 to a compiler build date ("Apr  7 2009"); -1 when it is not one.
LONG build_NumberOf(const char* buildDate);
// Major and minor of a "%d.%d" text; false when it does not give both.
bool scan_VersionNumbers(const char16_t* text, LONG* major, LONG* minor);
// "v%d.%d(%d) (UNICODE)" in the text ring.
const char16_t* format_VersionText(LONG major, LONG minor, LONG build);
// "SOFTWARE\%s\%d.%d\%s" of the title, the numbers and the application GUID, in the text ring.
const char16_t* format_VersionKey(const char16_t* title, LONG major, LONG minor);
}  // namespace core
