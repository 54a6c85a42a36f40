// An object that shows translated texts and takes the language object from whoever hosts it, for as long as
// the host holds it (CLanguageScope).
#pragma once

#include "platform/com/unknown.h"

struct IBabel;

struct ILanguageClient : IUnknown {
    TAV_INTERFACE(ILanguageClient, IUnknown, "7A7FC656-DFF2-41F1-94B3-9883117DB187")
    // The language object to translate with; null when the host lets go of the object.
    [[nodiscard]] virtual HRESULT set_Language(IBabel* language) = 0;
};

inline constexpr const IID& IID_ILanguageClient = ILanguageClient::tav_iid;
