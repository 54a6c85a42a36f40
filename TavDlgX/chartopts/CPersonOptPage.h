// The person and family data page (template 8872): which data of a person or family the boxes of the
// graphical chart show, in which order (two drag-and-drop trees, shown and not shown) and in which text
// style, with a live example chart of the sample family. Style changes go into the example's configuration at
// once and reach the edited configuration only on apply; the lists are stored into the example after every
// drag and into the edited configuration on apply.
#pragma once

#include <wx/imaglist.h>

#include "TavDlgX/chartopts/SamplePreview.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IGraphConfig.h"

class CTreeCtrlDragDrop;

inline constexpr UINT kPersonOptTemplate = 8872;

class CPersonOptPage : public CEditDlg {
public:
    static constexpr int kIntro = 8576, kShown = 8667, kHidden = 8528, kExample = 8645, kBold = 8244,
                         kItalic = 8481, kUnderline = 8719, kColour = 8286, kSize = 8674, kSizeLabel = 8675,
                         kStyleLabel = 8696, kEmptyLines = 8754;
    // The labels above the trees and the example.
    static constexpr int kShownLabel = 1001, kHiddenLabel = 1002, kExampleLabel = 1003;
    // The text size scale of the slider.
    static constexpr int kDefaultSize = 32767, kSmallest = 16383, kLargest = 65534, kSteps = 11;

    // The person view (kind 27), or the family view (kind 28).
    explicit CPersonOptPage(IUnknown* context, bool families = false);
    ~CPersonOptPage() override;

    const char16_t* get_ClassKeyText() const override { return u"PersonOptPage"; }

    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    using CEditDlg::apply_All;
    HRESULT apply_All(IUnknown* report) override;
    HRESULT get_String(const char16_t** text) override;

    virtual HRESULT fill_Tree(IGraphConfig* view, int itemId, int countId, CTreeCtrlDragDrop* tree);
    virtual HRESULT load_Page(IGraphConfig* config);
    virtual HRESULT make_Example();
    virtual HRESULT get_ExampleConfig(IGraphConfig** out);
    virtual HRESULT set_Config(IGraphConfig* config);
    virtual HRESULT update_Example();
    virtual HRESULT store_Lists(IGraphConfig* config);
    virtual HRESULT store_Tree(IGraphConfig* view, int itemId, CTreeCtrlDragDrop* tree);
    virtual HRESULT read_Style(int feature);
    virtual HRESULT show_Style(int feature, IGraphConfig* view);
    virtual HRESULT save_Style(int feature);
    virtual HRESULT write_Style(int feature, IGraphConfig* view);
    virtual HRESULT enable_Style(bool enable);
    virtual HRESULT style_Changed();
    virtual HRESULT select_Item(int feature);
    virtual HRESULT empty_Lines_Changed();
    virtual HRESULT copy_Styles(IGraphConfig* destination, IGraphConfig* source);
    virtual HRESULT refresh_Example();
    virtual HRESULT get_BoxView(IGraphConfig* config, IGraphConfig** out);
    virtual HRESULT not_Implemented() { return E_NOTIMPL; }
    virtual HRESULT get_ExampleId(int* out);

    // The slider position of a text size and the size of a position.
    static int position_OfSize(int size);
    static int size_AtPosition(int position);

    bool families() const { return families_; }
    int selected_Item() const { return selected_; }
    IGraphConfig* edited() const { return config_.Get(); }
    IFamilyTree* sample_Tree() const { return sample_.tree(); }
    CTreeCtrlDragDrop* shown_Tree() const;
    CTreeCtrlDragDrop* hidden_Tree() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    // Enter and Esc belong to the host.
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    HRESULT example(IEditDialog** out);
    HRESULT show_Config();
    void bind_Controls();

    bool families_;
    ComPtr<IGraphConfig> config_;
    CSamplePreview sample_;
    int selected_ = -1;
    // Fills and deletions of the trees change their selection: not the user's choice.
    bool filling_ = false;
    wxImageList images_{16, 16, true};
};
