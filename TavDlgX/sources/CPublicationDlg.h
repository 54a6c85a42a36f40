// The publication in which a source appeared: its date, title and three further texts, its editor and its
// pictures. The texts stay in the pane until the host applies it; the date, editor and picture panes write
// their own objects first.
#pragma once

#include <array>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPublication.h"

inline constexpr UINT kPublicationTemplate = 8881;

class CPublicationDlg : public CEditDlg {
public:
    static constexpr int kDateLabel = 8316, kDate = 8315, kTitleLabel = 8520, kTitle = 8518,
                         kEditionLabel = 8364, kEdition = 8363, kIssueLabel = 8480, kIssue = 8479,
                         kSeriesLabel = 8654, kSeries = 8653, kEditorLabel = 8237, kEditor = 8727,
                         kImages = 8461;
    static constexpr int kDateKind = 1, kUserKind = 40, kImagesKind = 2;

    explicit CPublicationDlg(IUnknown* context);
    ~CPublicationDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"PublicationDlg"; }

    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // S_OK when a hosted pane or one of the four texts changed (exactly, case counts).
    HRESULT is_Modified() override;
    // The hosted panes first; the four texts only when they succeeded.
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlg::apply_All;

    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    HRESULT show_Publication(IPublication* publication);

    IPublication* publication() const { return publication_.Get(); }

protected:
    bool OnInitDialog() override;

private:
    // Each text with its control, getter and setter.
    struct TextField {
        int id;
        HRESULT (IPublication::*get)(const char16_t**);
        HRESULT (IPublication::*put)(const char16_t*);
        UINT cue;
    };
    static const std::array<TextField, 4> kTexts;

    HRESULT pass_To(int control, IUnknown* object);

    ComPtr<IPublication> publication_;
};
