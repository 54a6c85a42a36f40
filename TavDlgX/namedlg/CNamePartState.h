// The editing state of one part of a name while the name dialog shows another part in its shared field: the
// part's feature, the text it had when the feature was first set, the text as typed and whether it changed.
#pragma once

#include <string>

#include "model/IEditDialog.h"
#include "model/IFeature.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CNamePartState final : public com::ComObject<IEditDialog, IStringable, IText, IFeature> {
public:
    // The feature is the other object's IFeature, else the object's (E_FAIL with neither); the text is the
    // object's IStringable text, else the other's.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // IStringable: a new text object with the current text; IFeature: the held feature's answer.
    HRESULT get_Object(REFIID iid, void** out) override;
    // S_OK when changed or when the held feature's text is not the current text.
    HRESULT is_Modified() override;
    HRESULT validate() override { return E_NOTIMPL; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return E_FAIL; }

    // IStringable, IText and IFeature read the current text.
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT has_Text() override { return current_.empty() ? E_FAIL : S_OK; }
    LONG is_Filled() override { return current_.empty() ? 0 : 1; }
    // No counting of holders.
    LONG add_Use() override { return 1; }
    LONG remove_Use() override { return 0; }

    IFeature* feature() const { return feature_.Get(); }
    const std::u16string& current_Text() const { return current_; }

private:
    ComPtr<IFeature> feature_;
    std::u16string initial_;
    std::u16string current_;
    bool changed_ = false;
};
