// One search hit, or one run of the person search: a text, a kind, a flag, an object and a context.
#pragma once

#include <string>

#include "model/IFindResult.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CFindResult : public com::ComObject<IFindResult, IStringable, IObjectInfo, IText> {
public:
    CFindResult();
    ~CFindResult() override;

    // IFindResult; get_Text and put_Text serve the IText face as well.
    HRESULT get_Object(IUnknown** out) override;
    HRESULT get_Context(IUnknown** out) override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_KindText(const char16_t** text) override;
    HRESULT get_Kind(LONG* kind) override;
    HRESULT get_FlagText(const char16_t** text) override;
    HRESULT get_Flag(BYTE* flag) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT put_Kind(LONG kind) override;
    HRESULT put_Flag(BYTE flag) override;
    HRESULT put_Object(IUnknown* object) override;
    HRESULT put_Context(IUnknown* context) override;

    // IStringable: the hit text.
    HRESULT get_String(const char16_t** text) override;

    // IObjectInfo: the hit's own faces, the caption with the hit text, and no rows.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

private:
    std::u16string text_;
    // a run's index field
    LONG kind_ = 0;
    // a run's match-case flag
    BYTE flag_ = 0;
    // a run's scope
    com::ComPtr<IUnknown> object_;
    // a run's hit list
    com::ComPtr<IUnknown> context_;
};
