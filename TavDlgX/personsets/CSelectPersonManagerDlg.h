// The person set selection dialog (template 8892): one of six criteria and, where the criterion needs one, a
// person found in the person finder (kind 20). After OK the tree makes the person list of that choice.
#pragma once

#include <string>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IDialogEvents.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/com/MemberFace.h"

inline constexpr UINT kSelectPersonManagerTemplate = 8892;

class wxListBox;

class CSelectPersonManagerDlg : public CEditDlg {
public:
    static constexpr int kPersonLabel = 8575, kCriteriaLabel = 8630, kUnplaced = 8402, kCriteria = 8631,
                         kFinder = 8399;
    static constexpr int kFinderKind = 20;
    // The one criterion that needs no person: all persons.
    static constexpr LONG kNoPersonCriterion = 4;

    // A list mode of 1 makes lists without their starting person.
    CSelectPersonManagerDlg(LONG listMode, IFamilyTree* tree, IUnknown* context, HWND parent);
    ~CSelectPersonManagerDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SelectPersonManagerDlg"; }

    // The tree's new person list of the chosen criterion, relative to the chosen person: E_INVALIDARG for a
    // null out pointer, E_POINTER without a tree, else the tree's answer.
    virtual HRESULT get_PersonManager(IPersonManager** out);

    // The finder's selection: a person becomes the choice; anything else, or nothing, drops it.
    HRESULT on_Selected(IUnknown* object);

    LONG criterion() const { return criterion_; }
    IPerson* chosen_Person() const { return person_.Get(); }
    wxListBox* criteria_List() const;

    // The six criteria's texts, looked up once per process.
    static const std::u16string& criterion_Text(LONG criterion);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    // The finder's events: only a selection matters here.
    class CFinderEvents final : public com::MemberFace<IDialogEvents> {
    public:
        explicit CFinderEvents(CSelectPersonManagerDlg* dialog)
            : MemberFace(static_cast<IEditDialog*>(dialog)), dialog_(dialog) {}
        HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
        HRESULT OnPersonDropped(IDataObject*) override { return S_OK; }
        HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnDialogChange(IUnknown* object, LONG_PTR) override { return dialog_->on_Selected(object); }
        HRESULT OnObjectSelected(IUnknown*) override { return S_OK; }
        HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }

    private:
        CSelectPersonManagerDlg* dialog_;
    };

    void fill_Criteria();

    ComPtr<IFamilyTree> tree_;
    LONG criterion_ = 0;
    ComPtr<IPerson> person_;
    LONG listMode_;
    ComPtr<common::IAdviseList> connections_;
    CFinderEvents events_{this};
};
