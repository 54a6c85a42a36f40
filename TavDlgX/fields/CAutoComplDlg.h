// The entry field of a shared value (a place, a city, a country: a feature of one of the family file's
// feature lists), embedded in other dialogs. Typing completes the text in place from the list; the
// drop-down offers the list's features in text order; taking the value over maps the text to an existing
// feature, a new one, or, when an existing feature's text was changed, to what the change-feature dialog
// decides.
#pragma once

#include <functional>
#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IEditField.h"
#include "model/IFeature.h"
#include "model/IFeatureEvents.h"
#include "model/IFeatureList.h"
#include "model/IFeatureSource.h"
#include "model/IFieldEvents.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"

class wxComboBox;
namespace common {
struct IAdviseList;
}

inline constexpr UINT kAutoComplTemplate = 8783;

// What the change-feature dialog is given when the text of a shown feature was changed: the new text, the
// feature, its list, the field's edit part, the context and the field's window as the owner.
struct FeatureChange {
    const char16_t* text;
    IFeature* feature;
    IFeatureList* list;
    IUnknown* field;
    IUnknown* context;
    HWND owner;
};
// S_OK with the feature the user chose; a failure (also Cancel) leaves the field's feature as it was.
using ChangeFeatureDialog = std::function<HRESULT(const FeatureChange&, IFeature** chosen)>;
// Replaces the change-feature dialog (the returned one is the old); null restores the default, the library's
// change-feature dialog.
ChangeFeatureDialog set_ChangeFeatureDialog(ChangeFeatureDialog dialog);

class CAutoComplDlg : public CEditDlg {
public:
    static constexpr int kCombo = 8352, kMenuButton = 8355;
    static constexpr UINT kMenu = 9019;
    static constexpr UINT kEditList = 16715, kReset = 16672, kReferences = 16789;

    explicit CAutoComplDlg(IUnknown* context);
    ~CAutoComplDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"AutoComplDlg"; }
    HRESULT get_MenuId(int* out) override;

    // A feature (of the object, else of the other object) or a text object, and the list of the other
    // object (or the one a feature holder keeps for the feature). Without a list the field is cleared and
    // disabled: E_INVALIDARG.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // IStringable: a text object of the field's text; any other face: the committed feature.
    HRESULT get_Object(REFIID iid, void** out) override;
    // S_OK when a feature is held and its text differs from the field's, else S_FALSE.
    HRESULT is_Modified() override;
    // Empties the field.
    HRESULT reset() override;
    // Commits the text; a failure goes to the caller's message sink (text 4583) and leaves the field
    // modified.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT Validate(IUnknown*, LONG*) override { return S_OK; }
    using CEditDlg::Validate;
    // The field's text.
    HRESULT get_String(const char16_t** text) override;
    // The tree of the list, else the edit base's.
    HRESULT get_Tree(IUnknown** out) override;
    // Focuses the field with its whole text selected; the field's window.
    HRESULT set_Focus(HWND* out) override;

    // S_OK when the field's text is empty, else S_FALSE.
    HRESULT is_Empty();
    // Drops the list, the feature and the text object and empties the drop-down.
    HRESULT clear();

    // The own steps, in the order a field goes through them.
    HRESULT attach_List();
    HRESULT show_Text(IStringable* text);
    HRESULT show_Feature(IFeature* feature);
    // The completion of an edit change: only while the text grows.
    void complete_Text();
    // Fills the drop-down from the list when it changed since the last fill.
    void fill_List();
    // Maps the field's text to a feature.
    HRESULT commit_Text();
    HRESULT update_Enabling();
    // Tells the IFieldEvents listeners that an edit ended.
    HRESULT notify_FieldDone();

    // The field's text, without the blanks at either end.
    std::u16string field_Text() const;
    IFeature* feature() const { return feature_.Get(); }
    IFeatureList* list() const { return list_.Get(); }
    bool is_ListDirty() const { return listDirty_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    // Enter goes to the focused control; Esc does nothing.
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    class CFeatureEventsFace final : public com::MemberFace<IFeatureEvents> {
    public:
        explicit CFeatureEventsFace(CAutoComplDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnFeatureChanged(LONG_PTR changed, LONG_PTR replacement, IUnknown* list) override;
        HRESULT OnFeaturesReset(IUnknown* list) override;

    private:
        CAutoComplDlg* owner_;
    };
    class CFeatureSourceFace final : public com::MemberFace<IFeatureSource> {
    public:
        explicit CFeatureSourceFace(CAutoComplDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Feature(IUnknown** out) override;

    private:
        CAutoComplDlg* owner_;
    };
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CAutoComplDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override;

    private:
        CAutoComplDlg* owner_;
    };
    class CEditFieldFace final : public com::MemberFace<IEditField> {
    public:
        explicit CEditFieldFace(CAutoComplDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT set_Selection(LONG first, LONG last) override;
        HRESULT get_Field(IUnknown** field, IFeatureList** list) override;

    private:
        CAutoComplDlg* owner_;
    };
    // The field's value as a feature: its text, and no use counting.
    class CFeatureFace final : public com::MemberFace<IFeature> {
    public:
        explicit CFeatureFace(CAutoComplDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT has_Text() override { return owner_->field_Text().empty() ? E_FAIL : S_OK; }
        LONG is_Filled() override { return owner_->field_Text().empty() ? 0 : 1; }
        LONG add_Use() override { return 1; }
        LONG remove_Use() override { return 0; }

    private:
        CAutoComplDlg* owner_;
    };
    // The change notification to the IFieldEvents listeners advised at the dialog.
    class CFieldNotifyFace final : public com::MemberFace<IFieldNotify> {
    public:
        explicit CFieldNotifyFace(CAutoComplDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT changed(IUnknown* sender) override;

    private:
        CAutoComplDlg* owner_;
    };

    wxComboBox* combo() const;
    // Sets the field's text without an edit change.
    void set_FieldText(const std::u16string& text);
    // Validates the field and reports its empty and modified states.
    void report_State();
    void add_Commands();
    void bind_Combo();
    void edit_List();
    // Where the held feature is used, in the feature usage dialog: S_OK for OK.
    HRESULT show_References();
    // The text of the string ring: valid until the next call.
    const char16_t* ring_Text();

    ComPtr<IFeatureList> list_;
    ComPtr<IFeature> feature_;
    ComPtr<IStringable> textObject_;
    bool completing_ = false;
    bool listDirty_ = true;
    int lastLength_ = -1;
    ComPtr<common::IAdviseList> connector_;
    std::u16string ring_;

    CFeatureEventsFace featureEvents_{this};
    CFeatureSourceFace featureSource_{this};
    CTextFace text_{this};
    CEditFieldFace editField_{this};
    CFeatureFace featureFace_{this};
    CFieldNotifyFace fieldNotify_{this};
};
