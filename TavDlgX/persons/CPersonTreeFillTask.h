// Fills or refreshes one level of the person tree: the persons of a list at the root, the families of a
// person below its item, or the children of a family below the family's item. The level is never rebuilt:
// items that still match their objects stay (and the levels below items opened before are kept in step), the
// others go, missing objects come as new items, then the comparer sorts the level. The root fill runs on a
// worker of a task runner and changes the tree only through the UI dispatcher; when it ends it posts
// "CPersonListDlg::OnFilled" or, after a failure or a stop, "CPersonListDlg::OnCanceled" to the tree's
// parent.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <wx/treebase.h>

#include "TavDlgX/tasks/TaskRunner.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

struct IFamily;
struct IPerson;
struct IPersonManager;
struct ISortOrder;

namespace tavdlgx {

class CPersonTreeCtrl;

struct IPersonTreeFill : IUnknown {
    TAV_INTERFACE(IPersonTreeFill, IUnknown, "0B8E6F3A-94D2-4C1B-A7E5-2F6C9D0B1E84")
    // The order of the filled level; null releases it and answers E_INVALIDARG.
    virtual HRESULT set_Comparer(IUnknown* comparer) = 0;
};

// The progress text of a finished fill: 4353/4354 (count) under 100 ms, else 4355/4356 (count, ms); the sort
// name after "; " when there is one.
std::u16string format_FillCount(long milliseconds, long count, const char16_t* sortName);

class CPersonTreeFillTask final : public com::ComObject<ITask, IPersonTreeFill, IText, IStringable> {
public:
    // The makers: each answers E_INVALIDARG with a null out pointer when the task cannot be made.
    static HRESULT make_RootFill(IPersonTreeFill** out, IPersonManager* list, HWND tree, IUnknown* progress);
    static HRESULT make_FamiliesFill(IPersonTreeFill** out, wxTreeItemId parent, IPerson* person, HWND tree,
                                     IUnknown* progress);
    static HRESULT make_ChildrenFill(IPersonTreeFill** out, wxTreeItemId parent, IFamily* family, HWND tree,
                                     IUnknown* progress);

    // ITask; begin fails when the tree has no window.
    HRESULT begin() override;
    HRESULT execute(ITaskHost* host) override;
    HRESULT end() override { return S_OK; }

    // IPersonTreeFill
    HRESULT set_Comparer(IUnknown* comparer) override;

    // IText and IStringable: the progress sink's.
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT get_String(const char16_t** text) override;

    // On the UI thread (the makers); a null parent is the tree's root.
    CPersonTreeFillTask(HWND tree, wxTreeItemId parent, IUnknown* progress);

private:
    struct Child;

    void stop_Check() const;
    // Runs the call on the UI thread with the tree; a stop or a missing tree ends the fill.
    template <class F>
    auto with_Tree(F&& call);
    void set_Progress(UINT textId);
    void synchronise(const wxTreeItemId& parent, const std::vector<ComPtr<IUnknown>>& objects, bool persons);
    void fill_Families(const wxTreeItemId& parent, IPerson* person);
    void fill_Children(const wxTreeItemId& parent, IFamily* family);
    // The fill's count and time in the progress text.
    void report_Count();

    ComPtr<IPersonManager> list_;
    ComPtr<IFamily> family_;
    ComPtr<IPerson> person_;
    wxTreeItemId parent_;
    HWND tree_;
    HWND owner_ = nullptr;
    ComPtr<ISortOrder> comparer_;
    ComPtr<IText> progress_;
    ITaskHost* host_ = nullptr;  // while executing
    // Set and read on the UI thread only.
    bool drawingOff_ = false;
    std::chrono::steady_clock::time_point started_{};
    // The level had no rows when the fill was made.
    bool freshLevel_ = false;
    // The row selected when the fill began; reselected at its end while it is still there.
    wxTreeItemId remembered_;
};

}  // namespace tavdlgx
