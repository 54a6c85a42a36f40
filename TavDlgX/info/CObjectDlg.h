// The object list pane (kind 43): the objects that its object offers (IObjectSetSource), one tree item
// each with its text and icon, and their number.
#pragma once

#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IObjectSetSource.h"

class wxTreeCtrl;

inline constexpr UINT kObjectListTemplate = 8861;

class CObjectDlg : public CEditDlg {
public:
    static constexpr int kTree = 8352, kCount = 8309, kMenuButton = 8355, kNote = 8470;

    explicit CObjectDlg(IUnknown* context);
    ~CObjectDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"ObjectDlg"; }
    // The source of the object, else of the other object, filled in.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // Collects the source's objects anew; the earlier ones go after the new ones are taken.
    HRESULT fill();
    const std::vector<ComPtr<IUnknown>>& objects() const { return objects_; }
    // What an item shows of its object: the display text of its information, and its icon's index.
    std::u16string item_Text(IUnknown* object) const;
    int item_Image(IUnknown* object);
    wxTreeCtrl* tree() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void update_Enabling();

    ComPtr<IObjectSetSource> source_;
    std::vector<ComPtr<IUnknown>> objects_;
    CTavImageList icons_;
};
