// The text encoding a document is written in.
#pragma once

#include "platform/com/unknown.h"
#include "streams/streams.h"

struct IFileEncoding : IUnknown {
    TAV_INTERFACE(IFileEncoding, IUnknown, "4AD71881-40D1-45E1-AD08-9DEF78F00E23")
    // The text stays owned by the object.
    virtual HRESULT get_Encoding(const char16_t** name) = 0;
    [[nodiscard]] virtual HRESULT put_Encoding(const char16_t* name) = 0;
    // Every encoding the converter knows, as a list of texts.
    virtual HRESULT enum_Encodings(IStringList** out) = 0;
};

inline constexpr const IID& IID_IFileEncoding = IFileEncoding::tav_iid;
