// The edit-person page (kind 19, template 8913): the person dialog (kind 12) at the left beside the person
// finder (kind 20) at the top right, as one page. Its edit operations go to the person dialog, and the events
// of both embedded dialogs reach its own listeners, so that a host sees one dialog.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyTree.h"
#include "model/IFieldEvents.h"
#include "model/IPerson.h"
#include "platform/com/StaticObject.h"

inline constexpr UINT kEditPersonPageTemplate = 8913;

class CEditPersonPage : public CEditDlg {
public:
    static constexpr int kPersonDialog = 8573, kFinder = 8577;
    // get_ID: 'tree'.
    static constexpr int kPageId = 0x74726565;

    explicit CEditPersonPage(IUnknown* context);
    ~CEditPersonPage() override;

    const char16_t* get_ClassKeyText() const override { return u"EditPersonPage"; }

    // IEditDialog: the objects' tree and person go to the finder and the person dialog; the rest is the
    // person dialog's.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override;
    // IApply, IValidate, IStringable: the person dialog's.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT apply_for_Validation(IUnknown* report) override;
    using CEditDlg::apply_All;
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    HRESULT get_String(const char16_t** text) override;
    // IDialogId
    HRESULT get_ID(int* out) override;
    HRESULT set_Focus(HWND*) override { return S_FALSE; }
    HRESULT get_Focus(HWND*) override { return S_FALSE; }

    HRESULT connect_Dialogs();
    void disconnect_Dialogs();
    HRESULT show_Person(IPerson* person, IFamilyTree* tree);
    // The person dialog's name object, the part of the person the page listens to.
    HRESULT get_PersonPart(IUnknown** out);

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    // The person dialog's face, through its control.
    template <class Face>
    HRESULT person_Dialog(ComPtr<Face>& out) {
        return query_Control(GetDlgItem(kPersonDialog), com::iid_of<Face>, com::void_pp(&out));
    }
    // Hears the name's changes and lets them be.
    class CIgnoredChanges final : public com::StaticObject<com::ComObject<IFieldEvents>> {
    public:
        HRESULT changed(IUnknown*) override { return S_OK; }
    };

    void refit_Finder();
    IUnknown* context_Object() {
        context_ = nullptr;
        get_Context(&context_);
        return context_.Get();
    }

    ComPtr<IUnknown> context_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IPerson> person_;
    ComPtr<common::IAdviseList> events_;
    ComPtr<common::IAdviseList> finderEvents_;
    CIgnoredChanges ignored_;
};
