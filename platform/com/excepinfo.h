// EXCEPINFO: what failed, as automation's Invoke and the property bags' error logs report it.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
