// The faces the table dialog answers before the edit base: its persons, its selection, navigation to a
// person and its export. Members of the dialog, sharing its count.
#pragma once

#include "model/IPersonEvents.h"
#include "model/IPersonListEvents.h"

#include "TavDlgX/table/CTableDlg.h"
#include "model/IExport.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/MemberFace.h"

class CTableDlg::CFaces {
public:
    explicit CFaces(CTableDlg* owner)
        : persons(owner), selection(owner), navigator(owner), exporter(owner), rowEvents(owner) {}

    // All row objects in the order the row source delivered them; the collection keeps the dialog.
    class Persons final : public com::MemberFace<IPersonManager> {
    public:
        explicit Persons(CTableDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Persons(IObjectCollection** out) override;

    private:
        CTableDlg* owner_;
    } persons;

    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CTableDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return owner_->get_Selected(iid, out); }

    private:
        CTableDlg* owner_;
    } selection;

    // Navigation to a person (the object navigator's face, whose third operation does nothing).
    class Navigator final : public com::MemberFace<ISelectionTarget> {
    public:
        explicit Navigator(CTableDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT set_SelectedId(LONG id) override { return owner_->show_Id(id); }
        HRESULT set_Selected(IPerson* person) override { return owner_->show_Object(person); }
        HRESULT set_ListMode(LONG) override { return S_OK; }

    private:
        CTableDlg* owner_;
    } navigator;

    class Exporter final : public com::MemberFace<IExport> {
    public:
        explicit Exporter(CTableDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;

    private:
        CTableDlg* owner_;
    } exporter;

    // The row source's changes: persons added or removed fill the rows again, a changed person redraws them.
    class RowEvents final : public com::MemberFace<IPersonListEvents, IPersonEvents> {
    public:
        explicit RowEvents(CTableDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnPersonListChanged(IUnknown*) override { return owner_->reload_Rows(); }
        HRESULT OnNewPerson(IUnknown*) override { return owner_->reload_Rows(); }
        HRESULT OnPersonsChanged(IUnknown*) override { return owner_->reload_Rows(); }
        HRESULT OnPersonChanged(LONG_PTR) override { return owner_->refresh(); }
        HRESULT OnPartnerReplaced(LONG_PTR, LONG_PTR) override { return owner_->refresh(); }

    private:
        CTableDlg* owner_;
    } rowEvents;
};
