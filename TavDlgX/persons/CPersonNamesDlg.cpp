/*
 * Shows the persons of a set in a list box, one display text per line, and hands out the selected
 * person through ISelection. set_Objects rebuilds persons_ from the given object, and fill then
 * writes one line for each entry in the same order, so a line's index is also its index in
 * persons_. Selection lookup depends on that match. Objects may be set before or after the window
 * exists, because set_Objects and OnInitDialog both end in fill, which does nothing without a list
 * box.
 */
#include "TavDlgX/persons/CPersonNamesDlg.h"

#include <wx/listbox.h>

#include "model/IObjectCollection.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonManager.h"
#include "platform/com/MemberFace.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

namespace {

constexpr ui::Item kNamesItems[] = {
    {CPersonNamesDlg::kList, ui::Ctl::ListBox, u"", {0, 0, 200, 150}, WS_VSCROLL},
};
constexpr ui::DialogTemplate kNames{kPersonNamesTemplate, {200, 150}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kNamesItems};
RES_DIALOG(kNames);

}  // namespace

class CPersonNamesDlg::CSelection final : public com::MemberFace<ISelection> {
public:
    explicit CSelection(CPersonNamesDlg* owner)
        : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT get_Selected(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        auto* list = dynamic_cast<wxListBox*>(ui::window_Of(owner_->GetDlgItem(kList)));
        const int index = list ? list->GetSelection() : wxNOT_FOUND;
        // With no line selected the caller gets E_FAIL and a null result; the upper bound keeps
        // the index inside persons_.
        if (index == wxNOT_FOUND || index >= owner_->person_Count()) return E_FAIL;
        return owner_->persons_[static_cast<size_t>(index)]->QueryInterface(iid, out);
    }

private:
    CPersonNamesDlg* owner_;
};

CPersonNamesDlg::CPersonNamesDlg(IUnknown* context)
    : CEditDlg(kPersonNamesTemplate, context, nullptr), selection_(std::make_unique<CSelection>(this)) {}

CPersonNamesDlg::~CPersonNamesDlg() = default;

HRESULT CPersonNamesDlg::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == com::iid_of<ISelection>) {
        *out = static_cast<ISelection*>(selection_.get());
        // The reference is counted on the dialog, which owns the selection object through
        // selection_.
        AddRef();
        return S_OK;
    }
    return CEditDlg::QueryInterface(iid, out);
}

HRESULT CPersonNamesDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kPersonNamesTemplate);
    return S_OK;
}

bool CPersonNamesDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kList, ui::grow), 0);
    OnInit({});
    // Shows persons that were set before the window was created.
    fill();
    return true;
}

HRESULT CPersonNamesDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    // Reached only when the base class accepted the objects; after a failure the earlier persons
    // and lines stay.
    persons_.clear();
    // A new list of the tree computes its persons when the tree tells it its persons changed.
    ComPtr<IPersonListEvents> list;
    if (object && other && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&list))))
        list->OnPersonListChanged(other);
    ComPtr<IPersonManager> set;
    ComPtr<IObjectCollection> collection;
    LONG count = 0;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&set))) &&
        SUCCEEDED(set->get_Persons(&collection)) && collection && SUCCEEDED(collection->get_Count(&count))) {
        // Collection items count from 1. Items that are not persons are skipped, so lines close
        // up: if the second of three fails, the third becomes persons_[1].
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            if (SUCCEEDED(collection->get_Item(i, &item)) && item && SUCCEEDED(item.As(&person)))
                persons_.push_back(person);
        }
    }
    fill();
    return hr;
}

void CPersonNamesDlg::fill() {
    auto* list = IsWindow() ? dynamic_cast<wxListBox*>(ui::window_Of(GetDlgItem(kList))) : nullptr;
    if (!list) return;
    list->Clear();
    for (const ComPtr<IPerson>& person : persons_) {
        ComPtr<IStringable> named;
        const char16_t* text = nullptr;
        // A person without a text still gets an empty line, since leaving it out would shift the
        // later lines against persons_.
        if (FAILED(person.As(&named)) || FAILED(named->get_String(&text)) || !text) text = u"";
        list->Append(ui::to_Wx(text));
    }
}

// Any negative index clears the selection.
void CPersonNamesDlg::select(int index) {
    if (auto* list = dynamic_cast<wxListBox*>(ui::window_Of(GetDlgItem(kList))))
        list->SetSelection(index < 0 ? wxNOT_FOUND : index);
}
