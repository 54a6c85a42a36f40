// The person filter dialog (kind 52, template 8867): a person filter as a tree, the filter at the top and
// below every node the filters it is made of, to any depth. It only shows the filter.
#pragma once

#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPersonFilter.h"

class wxTreeCtrl;
class wxTreeItemId;

inline constexpr UINT kPersonFilterTemplate = 8867;

class CPersonFilterDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kTree = 8715;

    explicit CPersonFilterDlg(IUnknown* context);
    ~CPersonFilterDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"PersonFilterDlg"; }
    // The filter of the object, else of the other object, shown; none empties the tree.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    HRESULT show_Filter(IPersonFilter* filter);
    // A node for the object below the parent item, and below it the filters among its property items.
    wxTreeItemId add_Node(const wxTreeItemId& parent, IUnknown* object);
    // A node's text: the caption's texts as "kind (text)".
    static std::u16string node_Text(IUnknown* object);

    wxTreeCtrl* tree() const;
    size_t node_Count() const { return nodes_.size(); }
    IPersonFilter* root_Filter() const { return root_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    HRESULT clear_Filter();
    bool on_Path(const wxTreeItemId& item, IUnknown* object) const;

    ComPtr<IPersonFilter> root_;
    std::vector<ComPtr<IUnknown>> nodes_;
};
