// TavBabel's export.
#pragma once

#include "model/IBabel.h"
#include "platform/win/export.h"

// The one language object of the process, made on the first call, with a reference for the caller.
extern "C" TAV_EXPORT HRESULT CreateBabelW(IBabel** out);
