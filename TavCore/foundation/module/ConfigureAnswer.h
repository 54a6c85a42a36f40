// The module's configure answer (CCoreModule::set_ConfigureAnswer) reached from outside the library: a
// program that links the core's shared object (the dialog library's tests) answers the core's settings
// requests with it, for example by opening the dialog through its own copy of the dialog library's entry
// point.
#pragma once

#include <functional>

#include "platform/com/unknown.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

namespace core {

using ConfigureAnswer =
    std::function<HRESULT(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND owner)>;
// Answers every configure request of the core until it is replaced; an empty answer removes it.
TAV_EXPORT void set_ConfigureAnswer(ConfigureAnswer answer);

}  // namespace core
