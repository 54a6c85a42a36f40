// The box picture layout page (kind 46, template 8852): the box layouter, the picture's side and sex
// dependence and its aspect ratio of a chart configuration, edited on a preview chart of the sample family.
// Every change goes into the preview's configuration at once; only the host's OK (apply) copies the
// preview's settings into the edited configuration.
#pragma once

#include "TavDlgX/chartopts/SamplePreview.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IGraphConfig.h"

inline constexpr UINT kLayoutTemplate = 8852;

class CLayoutDlg : public CEditDlg {
public:
    static constexpr int kPreviewHeading = 8646, kPreview = 8645, kTypeHeading = 8717, kLayouter = 8716,
                         kPictureRight = 8628, kPerSex = 8659, kSizeHeading = 8530, kRatioWidth = 8531,
                         kRatioColon = 8603, kRatioHeight = 8324, kPercent = 8731, kSlider = 8676;

    explicit CLayoutDlg(IUnknown* context);
    ~CLayoutDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"LayoutDlg"; }

    // IEditDialog: the first object's configuration is edited; get_Object asks the preview's configuration
    // (nothing without a preview chart); apply ends with the preview's settings in the edited configuration.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT apply() override;

    HRESULT enable_Controls(bool enable);
    HRESULT show();
    HRESULT clear();
    HRESULT show_Percentage(int width, int height);
    HRESULT ratio_ToSlider();
    HRESULT slider_ToRatio(int position);
    // The two edits as signed numbers, 0 (or no number) as 1.
    HRESULT read_Ratio(int* width, int* height);
    // The controls into the configuration, then the preview redrawn.
    HRESULT update_Config(IGraphConfig* config);
    // A change of a control: into the preview's configuration.
    HRESULT apply_Changes();
    HRESULT AssertTree();
    HRESULT DataExchange(bool toPreview);
    HRESULT update_Status(IGraphConfig* config);
    HRESULT get_PreviewConfig(IGraphConfig** out);
    HRESULT refresh_Preview();
    HRESULT Display(IGraphConfig* config);

    IFamilyTree* sample_Tree() const { return sample_.tree(); }
    IGraphConfig* edited() const { return edited_.Get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    HRESULT preview(IEditDialog** out);
    void set_Check(int id, bool checked);
    bool is_Checked(int id);
    void set_Number(int id, int value);

    ComPtr<IGraphConfig> edited_;
    ComPtr<IUnknown> context_;
    CSamplePreview sample_;
};
