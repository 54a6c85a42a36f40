// The name dialog (kind 4, template 8856): the six parts of a person's name, each in an auto-complete field
// (kind 0). The given name and the surname have fields of their own; the nickname, surname prefix, name
// suffix and title share one field, and a combo chooses which of them it shows. The dialog keeps the state of
// the parts not on screen, answers IName itself over the values as they stand, writes them into the edited
// name when applied, and relays the changes of the given-name and surname fields to its IFieldEvents
// listeners with itself as the sender.
#pragma once

#include <map>
#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/namedlg/CNamePartState.h"
#include "model/IFieldEvents.h"
#include "model/IName.h"
#include "platform/com/MemberFace.h"

namespace common {
struct IAdviseList;
}

inline constexpr UINT kNameTemplate = 8856;

class CNameDlg : public CEditDlg {
public:
    static constexpr int kGivenName = 8426, kGivenLabel = 8427, kSurname = 8381, kSurnameLabel = 8382,
                         kPartChoice = 8557, kPartChoiceLabel = 8558, kPartField = 8706, kPartLabel = 8707,
                         kScratchField = 8446;
    // Part indexes as IName counts them; kNoPart: no part is chosen.
    static constexpr LONG kGivenNamePart = 0, kNicknamePart = 1, kSurnamePart = 2, kPrefixPart = 3,
                          kSuffixPart = 4, kTitlePart = 5, kNoPart = 6, kPartCount = 6;

    explicit CNameDlg(IUnknown* context);
    ~CNameDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"NameDlg"; }

    // IEditDialog: the object's IName, else the other's (E_INVALIDARG without).
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Writes the values into the edited name first when the dialog is modified.
    using CEditDlg::get_Object;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    // The fields' apply, then the parts into the edited name.
    HRESULT apply_All(IUnknown* report) override;
    // The whole name: given name, surname prefix, surname and name suffix as they stand, the non-empty ones
    // joined by one space.
    HRESULT get_String(const char16_t** text) override;

    // The dialog's own operations.
    HRESULT bind_Part(LONG index, int controlId);
    HRESULT show_Part(LONG index);
    HRESULT load_Name(IName* name);
    HRESULT reset_Parts();
    HRESULT take_Values();
    using CEditDlg::enable_Controls;
    void enable_Controls();
    // The part's state, made when missing; with a reference.
    HRESULT get_PartState(LONG index, CNamePartState** out);
    // The field that shows the part: 8426 and 8381 for the given name and the surname, the shared field for
    // the part the combo has chosen; E_FAIL for any other.
    HRESULT get_PartControl(LONG index, IEditDialog** out);
    HRESULT copy_Name(IName* target);
    HRESULT report_Modified();

    LONG chosen_Part() const { return chosen_; }
    IName* edited_Name() const { return name_.Get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    // Enter goes to the focused field; Escape closes nothing.
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    // IName over the values as they stand in the dialog.
    class CNameFace final : public com::MemberFace<IName> {
    public:
        explicit CNameFace(CNameDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override { return owner_->get_String(text); }
        HRESULT get_PartLabel(LONG index, const char16_t** label) override;
        HRESULT get_Part(LONG index, const char16_t** text) override;
        HRESULT get_PartValue(LONG index, IFeature** value, IFeatureList** pool) override;
        HRESULT set_Part(LONG index, const char16_t* text) override;
        HRESULT set_PartFrom(LONG index, IUnknown* source) override;

    private:
        CNameDlg* owner_;
        std::u16string part_;
    };
    // The listener of the given-name and surname fields.
    class CFieldListener final : public com::MemberFace<IFieldEvents> {
    public:
        explicit CFieldListener(CNameDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT changed(IUnknown* sender) override;

    private:
        CNameDlg* owner_;
    };
    // The broadcaster: each change goes to the listeners advised at the dialog.
    class CFieldNotify final : public com::MemberFace<IFieldNotify> {
    public:
        explicit CFieldNotify(CNameDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT changed(IUnknown* sender) override;

    private:
        CNameDlg* owner_;
    };

    // The field of a part that is not on screen: the hidden scratch field, showing that part.
    HRESULT scratch_Control(LONG index, IEditDialog** out);
    void clear_Parts();
    void fill_PartChoice();
    void bind_Events();

    CNameFace nameFace_{this};
    CFieldListener listener_{this};
    CFieldNotify notify_{this};
    ComPtr<IName> name_;
    LONG chosen_ = kNoPart;
    std::map<LONG, ComPtr<CNamePartState>> parts_;
    ComPtr<common::IAdviseList> connection_;
    std::u16string wholeName_;
};
