// One step of a person search (kind 55, template 8822): its mask, case rule and category, the set that was
// searched and the hits, each set in an embedded persons page. set_Objects takes an IFindResult.
#pragma once

#include <wx/font.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFindResult.h"
#include "model/IPersonManager.h"

inline constexpr UINT kFindResultTemplate = 8822;

class CFindResultDlg : public CEditDlg {
public:
    static constexpr int kMaskCaption = 8513, kMask = 8512, kCaseCaption = 8256, kCase = 8255,
                         kCategoryCaption = 8258, kCategory = 8257, kSourceLabel = 8682, kSourcePage = 8681,
                         kHitsLabel = 8622, kHitsPage = 8619;

    explicit CFindResultDlg(IUnknown* context);
    ~CFindResultDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"FindResultDlg"; }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    void enable_Controls(bool enable);
    void update_Enabled();
    HRESULT show_Result(IFindResult* result);
    HRESULT show_Source(IPersonManager* persons) { return show_Set(kSourcePage, persons); }
    HRESULT show_Hits(IPersonManager* persons) { return show_Set(kHitsPage, persons); }
    HRESULT show_Set(int control, IPersonManager* persons);
    void clear_Content();

    IFindResult* result() const { return result_.Get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    IUnknown* context_Object();

    ComPtr<IFindResult> result_;
    wxFont bold_;
    ComPtr<IUnknown> context_;
};
