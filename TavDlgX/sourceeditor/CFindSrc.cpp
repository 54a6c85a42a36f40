/*
 * Runs a text search over the sources of a container and puts the result into a hosted list.
 * set_Objects stores the search object and the container; the find command calls run_Search, which
 * has search() set up the search object and filter the container, then hands the result to the
 * list. The selection is not kept here: get_Selected asks the list each time. Either stored object
 * may be null, and search() checks both before use.
 */
#include "TavDlgX/sourceeditor/CFindSrc.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IEditDialog.h"
#include "platform/ui/Commands.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

CFindSrc::CFindSrc(IUnknown* context) : CEditDlg(kFindSrcTemplate, context, nullptr) {}

CFindSrc::~CFindSrc() = default;

void* CFindSrc::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    return nullptr;
}

HRESULT CFindSrc::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    search_ = nullptr;
    container_ = nullptr;
    search_.Attach(
        static_cast<ISourceSearch*>(query_ObjectOrOther(com::iid_of<ISourceSearch>, object, other)));
    // A missing object does not end the call: the container is still looked up and the controls
    // are still updated, so the pane matches what it holds even when E_INVALIDARG is returned.
    if (!search_) hr = E_INVALIDARG;
    container_.Attach(
        static_cast<ISourceable*>(query_ObjectOrOther(com::iid_of<ISourceable>, other, object)));
    if (!container_) {
        ComPtr<IUnknown> tree;
        if (SUCCEEDED(get_Tree(&tree)) && tree) tree->QueryInterface(IID_PPV_ARGS(&container_));
    }
    if (!container_) hr = E_INVALIDARG;
    update_Enable();
    return hr;
}

HRESULT CFindSrc::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISelection> list;
    // A success code is not enough, the list must also deliver a pointer. The fallbacks below
    // answer only for their exact interface, so a request for ISource that the list cannot meet
    // ends in E_FAIL.
    if (IsWindow() &&
        SUCCEEDED(query_Control(GetDlgItem(kList), com::iid_of<ISelection>, com::void_pp(&list))) && list &&
        SUCCEEDED(list->get_Selected(iid, out)) && *out)
        return S_OK;
    *out = nullptr;
    if (search_ && iid == com::iid_of<ISourceSearch>) return search_->QueryInterface(iid, out);
    if (container_ && iid == com::iid_of<ISourceable>) return container_->QueryInterface(iid, out);
    return E_FAIL;
}

HRESULT CFindSrc::enable_Pane(bool enable) {
    return enable_Controls(enable, {kMaskLabel, kMask, kSearch, kResultLabel, kMatchCase});
}

HRESULT CFindSrc::update_Enable() {
    if (!IsWindow()) return E_FAIL;
    return enable_Pane(search_ != nullptr);
}

HRESULT CFindSrc::search(ISourceable** out) {
    wxBusyCursor busy;
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* mask = ui::control_Of<wxTextCtrl>(GetDlgItem(kMask));
    // Trim changes this copy, not the edit: "  atlas " searches for "atlas", and a mask of blanks
    // ends in E_INVALIDARG before the search object is touched.
    wxString typed = mask ? mask->GetValue() : wxString();
    const std::u16string pattern = ui::from_Wx(typed.Trim(true).Trim(false));
    if (pattern.empty()) return E_INVALIDARG;
    if (!search_ || !container_) return E_FAIL;
    auto* matchCase = ui::control_Of<wxCheckBox>(GetDlgItem(kMatchCase));
    HRESULT hr = search_->put_Text(pattern.c_str());
    if (SUCCEEDED(hr)) hr = search_->put_MatchCase(matchCase && matchCase->GetValue() ? 1 : 0);
    if (SUCCEEDED(hr)) hr = search_->filter_Sources(container_.Get(), out);
    return hr;
}

HRESULT CFindSrc::run_Search() {
    ComPtr<ISourceable> result;
    HRESULT hr = search(&result);
    // A failed search, such as one with an empty mask, returns here unlogged and leaves the list
    // with its former content.
    if (FAILED(hr)) return hr;
    ComPtr<IEditDialog> list;
    hr = query_Control(GetDlgItem(kList), com::iid_of<IEditDialog>, com::void_pp(&list));
    if (SUCCEEDED(hr) && !list) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = list->set_Objects(result.Get(), container_.Get());
    return FAILED(hr) ? log_EditFailure("CFindSrc::run_Search", hr) : hr;
}

bool CFindSrc::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    host_Dialog(*this, kList, kListKind, context.Get());
    OnInit_Ids({kList, 0});
    ui::apply_Panes(wx(),
                    ui::vpane(4) << ui::item(kMaskLabel)
                                 << (ui::hpane(4) << ui::item(kMask, ui::grow_h | ui::centre)
                                                  << ui::item(kSearch, ui::centre))
                                 << ui::item(kResultLabel) << ui::item(kList, ui::grow)
                                 << ui::item(kMatchCase),
                    0);
    // kSearch is also the standard find command, the same id that CFindSrcDlg sends to its pane
    // when OK finds nothing selected.
    commands().on(kSearch, [this] { run_Search(); });
    // Objects set before the window existed could not enable anything, hence the call here.
    update_Enable();
    cue_.subclass(GetDlgItem(kMask));
    cue_.set_HintText(load_String(kCueText));
    return true;
}
