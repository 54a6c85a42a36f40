// Small text helpers of the dialog library.
#pragma once

#include <cstddef>
#include <string>

#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace tavdlgx {

// Formats into a buffer of the given size in characters; the text is cut to fit and always terminated.
// Returns the number of characters written, -1 when the text was cut or the format is bad.
int sprintf_Wide(char16_t* buffer, std::size_t size, const char16_t* format, ...);
// The library's shared empty text, which free_SharedText never frees.
const char16_t* shared_EmptyText();
// Frees a text made by duplicate_Text unless it is the shared empty text (or null).
void free_SharedText(const char16_t* text);
// A heap copy of the text, freed with free_SharedText; the shared empty text for null.
const char16_t* duplicate_Text(const char16_t* text);
// The object's text form (IStringable); empty for null or for an object without one.
inline std::u16string string_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable ||
        FAILED(stringable->get_String(&text)) || !text)
        return {};
    return text;
}
// Whether both are the same object; false when either is null.
inline bool same_Object(IUnknown* a, IUnknown* b) {
    return a && b && com::is_SameObject(a, b);
}
// Whether the character is alphabetic (any script).
bool is_Letter(char16_t character);

}  // namespace tavdlgx
