// The process-wide list of factory callbacks: a provider registers a callback, a consumer asks for an object
// by a four-character class code ('DLGc' is 0x444C4763). Objects travel as pointer-sized values.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

// Returns the object for the code, or 0 when the callback does not know it.
using ClassFactoryProc = ULONG_PTR (*)(DWORD code);

// Appends a callback (the same one may be registered twice); false for null or when memory runs out.
extern "C" TAV_EXPORT bool RegClassFactory(ClassFactoryProc factory);
// The first non-zero answer of the callbacks in registration order; 0 when none answers.
extern "C" TAV_EXPORT ULONG_PTR NewClass(DWORD code);
