// One search hit or one search run: a text, a kind with its text, a flag, an object and a context.
// A search run keeps its scope as the object, its hit list as the context, its field as the kind and its
// match-case flag as the flag.
#pragma once

#include "platform/com/unknown.h"

struct IFindResult : IUnknown {
    TAV_INTERFACE(IFindResult, IUnknown, "D868F9C0-DBA7-4292-ABDA-577C1ADE47A2")
    // E_INVALIDARG and null when there is none.
    virtual HRESULT get_Object(IUnknown** out) = 0;
    virtual HRESULT get_Context(IUnknown** out) = 0;
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT get_KindText(const char16_t** text) = 0;
    virtual HRESULT get_Kind(LONG* kind) = 0;
    // The translated yes or no text of the flag.
    virtual HRESULT get_FlagText(const char16_t** text) = 0;
    virtual HRESULT get_Flag(BYTE* flag) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IFindResult() = default;

public:
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Kind(LONG kind) = 0;
    [[nodiscard]] virtual HRESULT put_Flag(BYTE flag) = 0;
    // Null leaves none and answers E_INVALIDARG.
    [[nodiscard]] virtual HRESULT put_Object(IUnknown* object) = 0;
    [[nodiscard]] virtual HRESULT put_Context(IUnknown* context) = 0;
};

inline constexpr const IID& IID_IFindResult = IFindResult::tav_iid;
