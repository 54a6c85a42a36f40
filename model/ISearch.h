// The person search: a text, the index field to look in and whether case matters.
#pragma once

#include "platform/com/unknown.h"

struct IFindResult;

struct ISearch : IUnknown {
    TAV_INTERFACE(ISearch, IUnknown, "8B20AB2E-2F0B-4764-BE33-D5F64F48E6F6")
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT get_Field(LONG* field) = 0;
    virtual HRESULT get_MatchCase(BYTE* flag) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Field(LONG field) = 0;
    [[nodiscard]] virtual HRESULT put_MatchCase(BYTE flag) = 0;
    // A new run over any object that answers IPersonManager.
    virtual HRESULT find(IUnknown* scope, IFindResult** out) = 0;
    virtual HRESULT get_FieldName(LONG field, const char16_t** name) = 0;
};

inline constexpr const IID& IID_ISearch = ISearch::tav_iid;
