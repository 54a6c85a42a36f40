// The dialogs around shared texts (features): where one is used, whether a changed text is meant for every
// record or for one, and renaming the texts of the family file's feature lists.
#pragma once

#include <string>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/fading/CFaderDlg.h"
#include "model/IFeature.h"
#include "model/IFeatureEvents.h"
#include "model/IFeatureList.h"
#include "model/IFeatureListCollection.h"
#include "platform/com/ComPtr.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/dialogs/Layout.h"

class wxTreeCtrl;
class wxListCtrl;
class wxChoice;
class wxListBox;

inline constexpr UINT kChangeFeatureTemplate = 8817, kFeatureUsageTemplate = 8818,
                      kEditFeaturesTemplate = 8819;

// The listener face of a feature dialog: both events of a feature list go to the dialog's on_ListChanged.
template <class Dialog>
class CFeatureListener final : public com::MemberFace<IFeatureEvents> {
public:
    CFeatureListener(IUnknown* outer, Dialog* dialog) : MemberFace(outer), dialog_(dialog) {}
    HRESULT OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown* list) override {
        return dialog_->on_ListChanged(list);
    }
    HRESULT OnFeaturesReset(IUnknown* list) override { return dialog_->on_ListChanged(list); }

private:
    Dialog* dialog_;
};

// Where a feature is used (template 8818): the feature, its places of use as a tree, and the selected place's
// own dialog. Follows its list: a change of that list fills the tree again.
class CFeatureUsage : public CEditDlg {
public:
    static constexpr int kFeatureLabel = 8389, kFeature = 8386, kUsageLabel = 8724, kUsage = 8723,
                         kInformation = 8474;
    static constexpr UINT kMenu = 9102, kInformationCommand = 16759, kInfo = 16682, kReferences = 16789;

    CFeatureUsage(IFeature* feature, IFeatureList* list, IUnknown* third, IUnknown* context, HWND parent);
    ~CFeatureUsage() override;

    // Runs the dialog modally with its busy notifications going to `listener`: S_OK for OK, else E_FAIL.
    static HRESULT Execute(IFeature* feature, IFeatureList* list, IUnknown* third, IUnknown* listener,
                           IUnknown* context, HWND parent);

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"FeatureUsage"; }
    HRESULT get_DialogId(int* out) override;

    HRESULT refresh_If(IUnknown* list);
    // The places of use: nothing is known of them (E_NOTIMPL), so the tree stays empty.
    virtual HRESULT fill_Usage(IFeature* feature, IFeatureList* list);
    virtual HRESULT after_Fill() { return S_OK; }
    HRESULT subscribe_List();
    // The selected place's object as IConfigurable; E_FAIL and null without one.
    HRESULT get_SelectedConfigurable(IConfigurable** out);
    HRESULT on_ListChanged(IUnknown* list) { return refresh_If(list); }
    // Opens the selected place's dialog with the list's owner as its other object.
    HRESULT show_Information();

    wxTreeCtrl* tree() const;
    // A place of use in the tree: its text and the object used there.
    HRESULT add_Place(const std::u16string& text, IUnknown* object);

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    ComPtr<IFeature> feature_;
    ComPtr<IFeatureList> list_;
    ComPtr<IUnknown> third_;
    ComPtr<common::IAdviseList> subscription_;
    CFeatureListener<CFeatureUsage> listener_{static_cast<IEditDialog*>(this), this};
    wxFont bold_;
};

// Asks whether a changed feature text is meant for every record ("Global": the feature is renamed) or for
// this one ("Neu": the feature of the new text) (template 8817).
class CChangeFeatureDlg : public CEditDlg {
public:
    static constexpr int kExplanation = 8392, kFeaturesLabel = 8245, kOldLabel = 8545, kOldValue = 8544,
                         kNewLabel = 8526, kNewValue = 8525, kListLabel = 8388, kList = 8387, kGlobal = 8524,
                         kNew = 8523, kReferencesButton = 8723;
    static constexpr UINT kMenu = 9019, kReferences = 16789;

    CChangeFeatureDlg(const char16_t* text, IFeature* feature, IFeatureList* list, IUnknown* context,
                      HWND parent);
    ~CChangeFeatureDlg() override;

    // Runs the dialog with its busy notifications going to `listener`. 0 with the chosen feature in `chosen`
    // after OK; 1 otherwise, `chosen` untouched.
    static int Execute(const char16_t* text, IFeature* feature, IFeatureList* list, IFeature** chosen,
                       IUnknown* listener, IUnknown* context, HWND parent);

    const char16_t* get_ClassKeyText() const override { return u"ChangeFeature"; }
    HRESULT get_DialogId(int* out) override;

    HRESULT get_Result(IFeature** out);
    // The feature usage dialog for the feature, modally: S_OK for OK.
    HRESULT show_References();
    HRESULT show_List(IFeatureList* list);
    HRESULT show_Values(IFeature* feature);
    HRESULT apply_New();
    // The list's feature of the new text (made when missing); the list's listeners hear of the change.
    HRESULT make_New(IFeature** out);
    HRESULT apply_Global();
    // The held feature, renamed to the new text in its list.
    HRESULT make_Global(IFeature** out);
    // Asks again, with the number of holders the rename changes; true for Yes.
    bool confirm_Global();

    wxListCtrl* list() const;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    std::u16string text_;
    ComPtr<IFeature> feature_;
    ComPtr<IFeature> result_;
    ComPtr<IFeatureList> list_;
    wxFont valueFont_, valueBoldFont_;
};

// Renames the texts of the family file's feature lists (template 8819); ConfigureObjectW opens it for a
// feature list.
class CEditFeaturesDlg : public CFaderDlg {
public:
    static constexpr int kListsLabel = 8503, kLists = 8502, kTextsLabel = 8391, kTexts = 8390,
                         kOldLabel = 8545, kOldText = 8543, kNewLabel = 8526, kNewText = 8523,
                         kChange = 12321, kReferencesButton = 8723;
    static constexpr UINT kMenu = 9032, kReferences = 16789;

    CEditFeaturesDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CEditFeaturesDlg() override;

    // S_OK when the dialog ended with OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EditFeatures"; }
    HRESULT get_DialogId(int* out) override;
    // Commits the new text: the apply of this dialog.
    HRESULT apply_Object(IUnknown*) override { return commit_Text(); }

    HRESULT get_SelectedList(IFeatureList** out);
    HRESULT get_SelectedText(IFeature** out);
    HRESULT select_Text(IFeature* feature);
    HRESULT fill_Texts(IFeatureList* list);
    HRESULT fill_Lists(IFeatureListCollection* lists);
    HRESULT show_References(IFeature* feature);
    // Whether the references can be shown: the places of use are not known (E_NOTIMPL).
    virtual HRESULT check_References(IFeature* feature);
    HRESULT subscribe_List(IFeatureList* list);
    HRESULT on_ListChanged(IUnknown* list);
    HRESULT clear_Selection();
    // Giving a feature the text of another: not supported (E_NOTIMPL).
    virtual HRESULT merge_Texts(IFeature* selected, IFeature* existing, IFeatureList* list);
    HRESULT commit_Text();

    IFeatureList* current_List() const { return current_.Get(); }
    IFeature* selected_Text() const { return selected_.Get(); }
    wxChoice* lists() const;
    wxListBox* texts() const;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void on_ListSelected();
    void on_TextSelected();

    ComPtr<IFeatureListCollection> lists_;
    ComPtr<IFeatureList> current_;
    ComPtr<IFeature> selected_;
    ComPtr<common::IAdviseList> subscription_;
    CFeatureListener<CEditFeaturesDlg> listener_{static_cast<IEditDialog*>(this), this};
};

// A reference list: an object that answers only IUnknown, handed to the feature usage dialog.
HRESULT new_ReferenceList(IUnknown** out);
