// The object pair pane (kind 62): the two halves of a pair, each in a pane of its own kind below a caption.
// Applying it applies the upper half, then the lower one.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IObjectPair.h"

inline constexpr UINT kObjectPairTemplate = 8862;

class CObjectPairDlg : public CEditDlg {
public:
    static constexpr int kFirstCaption = 8535, kFirstPane = 8534, kSecondCaption = 8537, kSecondPane = 8536;

    explicit CObjectPairDlg(IUnknown* context);
    ~CObjectPairDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"ObjectPairDlg"; }
    // The pair of the object, else of the other object; both halves attached.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The pane's own apply, then the upper and the lower half, stopping at the first failure.
    HRESULT apply_All(IUnknown* report) override;

    // One half in its control below its caption: E_INVALIDARG for no object or kind 0.
    HRESULT attach_Half(IUnknown* half, LONG kind, int captionId, int controlId);
    IObjectPair* pair() const { return pair_.Get(); }

protected:
    bool OnInitDialog() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    ComPtr<IObjectPair> pair_;
};
