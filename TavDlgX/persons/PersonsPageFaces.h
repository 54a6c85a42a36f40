// The faces the persons page answers after those of the edit base: the tree's refresh, its selection, the
// selection by id and person, its persons, the export of its manager, its class, and the drops on its list.
// Members of the page, sharing its count.
#pragma once

#include "TavDlgX/dragdrop/DropFaces.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "model/IClassInfo.h"
#include "model/IExport.h"
#include "model/IFeatureEvents.h"
#include "model/IFileDropHost.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/MemberFace.h"

inline constexpr GUID kPersonsClassId = com::make_guid("E7E5ED58-D5EB-4643-A06E-3FEDA3994E9F");

class CPersonsPage::CFaces {
public:
    explicit CFaces(CPersonsPage* page)
        : refresh(page),
          selection(page),
          select(page),
          persons(page),
          exporter(page),
          info(page),
          drops(page),
          sink(page) {}

    IUnknown* identity() { return static_cast<ISelection*>(&selection); }

    // The tree's refresh: the rows sorted again as they are, the texts computed again.
    class Refresh final : public com::MemberFace<IFeatureEvents> {
    public:
        explicit Refresh(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) override {
            if (page_->comparer_) {
                // The same mode again would turn the direction: sort as the mode stands.
                page_->ascending_ = !page_->ascending_;
                page_->sort_List(page_->sortMode_);
            }
            page_->redraw_Rows();
            return S_OK;
        }
        HRESULT OnFeaturesReset(IUnknown*) override { return S_OK; }

    private:
        CPersonsPage* page_;
    } refresh;

    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT get_Selected(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            if (iid == com::iid_of<IPerson>)
                return page_->get_SelectedPerson(reinterpret_cast<IPerson**>(out));
            if (iid == com::iid_of<IPersonManager>)
                return page_->get_SelectedPersons(reinterpret_cast<IPersonManager**>(out));
            return E_NOINTERFACE;
        }

    private:
        CPersonsPage* page_;
    } selection;

    class Select final : public com::MemberFace<ISelectionTarget> {
    public:
        explicit Select(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT set_SelectedId(LONG id) override { return page_->select_Id(id); }
        HRESULT set_Selected(IPerson* person) override { return page_->select_Person(person); }
        // The page has one flat list: no tree mode.
        HRESULT set_ListMode(LONG mode) override { return mode ? E_FAIL : S_OK; }

    private:
        CPersonsPage* page_;
    } select;

    // The page's persons: all listed persons, in display order.
    class Persons final : public com::MemberFace<IPersonManager> {
    public:
        explicit Persons(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT get_Persons(IObjectCollection** out) override {
            PersonList rows;
            for (IPerson* person : page_->rows_)
                rows.emplace_back(person);
            return create_PersonCollection(rows, out);
        }

    private:
        CPersonsPage* page_;
    } persons;

    class Exporter final : public com::MemberFace<IExport> {
    public:
        explicit Exporter(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override {
            ComPtr<IExport> target;
            if (!page_->manager_ || FAILED(page_->manager_.As(&target)) || !target) return E_NOTIMPL;
            return target->Export(path, context, owner);
        }

    private:
        CPersonsPage* page_;
    } exporter;

    class Info final : public com::MemberFace<IClassInfo> {
    public:
        explicit Info(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)) {}
        const char16_t* get_ClassName() override { return u"PersonsListCtrl"; }
        const GUID* get_ClassId() override { return &kPersonsClassId; }
    } info;

    // What the list takes in a drop, and the drop at a point of the screen.
    class Drops final : public com::MemberFace<IFileDropHost> {
    public:
        explicit Drops(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT get_Formats(const CLIPFORMAT** out) override { return page_->get_DropFormats(out); }
        HRESULT drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
            return page_->on_Drop(data, page_->row_At(POINT{point.x, point.y}), effect);
        }

    private:
        CPersonsPage* page_;
    } drops;

    // The list's drop target reports here, with the row it highlighted.
    class Sink final : public com::MemberFace<IDropSink> {
    public:
        explicit Sink(CPersonsPage* page) : MemberFace(static_cast<IEditDialog*>(page)), page_(page) {}
        HRESULT get_DropFormats(const CLIPFORMAT** out) override { return page_->get_DropFormats(out); }
        HRESULT drop_Data(IDataObject* data, DropInfo* info, DWORD* effect) override {
            // The drop answers the effect the drag showed over the list (the drop target presets none).
            DWORD wanted = info ? drop_Effect(info->keys) : DROPEFFECT_COPY;
            const HRESULT hr = page_->on_Drop(data, info ? static_cast<long>(info->item) : -1, &wanted);
            if (effect) *effect = SUCCEEDED(hr) ? wanted : DROPEFFECT_NONE;
            return hr;
        }

    private:
        CPersonsPage* page_;
    } sink;
};
