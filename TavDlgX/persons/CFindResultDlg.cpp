/*
 * Spreads one search step over the dialog: its mask, case and category texts go into plain
 * controls, its two person sets into embedded persons pages. set_Objects keeps the step in result_
 * and passes it to show_Result, or empties the pages when neither object is a step. result_ also
 * decides whether the controls are enabled. The pages can only be reached while the window exists,
 * so OnInitDialog hosts them and OnDestroy empties them before the base class runs.
 */
#include "TavDlgX/persons/CFindResultDlg.h"

#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/DialogKind.h"
#include "model/IEditDialog.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/Layout.h"

CFindResultDlg::CFindResultDlg(IUnknown* context) : CEditDlg(kFindResultTemplate, context, nullptr) {}

CFindResultDlg::~CFindResultDlg() = default;

// The caller gets a borrowed pointer: context_ holds the reference, so the pointer lasts until the
// next call or the end of the dialog.
IUnknown* CFindResultDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

HRESULT CFindResultDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        result_ = nullptr;
        // Attach adds no reference of its own; result_ takes over the one the query returned.
        result_.Attach(
            static_cast<IFindResult*>(query_ObjectOrOther(com::iid_of<IFindResult>, object, other)));
        if (result_)
            show_Result(result_.Get());
        else
            clear_Content();
    }
    update_Enabled();
    return hr;
}

void CFindResultDlg::clear_Content() {
    // Without a window show_Set just returns E_POINTER, so this can be called at any time.
    for (int page : {kSourcePage, kHitsPage})
        show_Set(page, nullptr);
    result_ = nullptr;
}

void CFindResultDlg::enable_Controls(bool enable) {
    CEditDlgBase::enable_Controls(enable, {kSourceLabel, kHitsLabel, kMaskCaption, kCaseCaption,
                                           kCategoryCaption, kMask, kCase, kCategory});
}

void CFindResultDlg::update_Enabled() {
    enable_Controls(result_ != nullptr);
}

// get_Object yields the set that was searched, get_Context the hits. A part that cannot be read
// leaves its control as it was, and the return value is that of get_KindText alone.
HRESULT CFindResultDlg::show_Result(IFindResult* result) {
    if (!result) return E_POINTER;
    ComPtr<IUnknown> set;
    ComPtr<IPersonManager> persons;
    if (SUCCEEDED(result->get_Object(&set)) && set && SUCCEEDED(set.As(&persons))) show_Source(persons.Get());
    // Both are emptied so that the searched set cannot pass for the hits if get_Context succeeds
    // without setting anything.
    set = nullptr;
    persons = nullptr;
    if (SUCCEEDED(result->get_Context(&set)) && set && SUCCEEDED(set.As(&persons))) show_Hits(persons.Get());
    const char16_t* text = nullptr;
    if (SUCCEEDED(result->get_Text(&text))) ui::SetWindowText(GetDlgItem(kMask), text ? text : u"");
    // Reset for the same reason: a getter that leaves the pointer alone then gives an empty text,
    // not the previous one.
    text = nullptr;
    if (SUCCEEDED(result->get_FlagText(&text))) ui::SetWindowText(GetDlgItem(kCase), text ? text : u"");
    text = nullptr;
    const HRESULT hr = result->get_KindText(&text);
    if (SUCCEEDED(hr)) ui::SetWindowText(GetDlgItem(kCategory), text ? text : u"");
    return hr;
}

HRESULT CFindResultDlg::show_Set(int control, IPersonManager* persons) {
    if (!IsWindow()) return E_POINTER;
    ComPtr<IEditDialog> page;
    const HRESULT hr = query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&page));
    if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_FAIL;
    return page->set_Objects(persons, get_OtherPtr());
}

bool CFindResultDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    for (int caption : {kMaskCaption, kCaseCaption, kCategoryCaption})
        if (wxWindow* label = ui::window_Of(GetDlgItem(caption))) {
            // The first caption found supplies the font, and all three share it.
            if (!bold_.IsOk()) bold_ = label->GetFont().Bold();
            label->SetFont(bold_);
            // The toolkit measures the new font only later: the caption keeps room for its bold text now.
            const int width = label->GetTextExtent(label->GetLabel()).x;
            // Only widens: a 60 pixel label with a 70 pixel text grows to 70, one of 90 stays.
            if (width > label->GetSize().x) label->SetSize(wxSize(width, label->GetSize().y));
        }
    for (int page : {kSourcePage, kHitsPage})
        host_Dialog(*this, page, dialogkind::kPersons, context_Object());
    // The captions keep their width; the values and the two pages take the rest.
    ui::apply_Panes(
        wx(),
        ui::vpane(4) << (ui::hpane(4)
                         << (ui::vpane(2)
                             << ui::item(kMaskCaption, ui::right) << ui::item(kCaseCaption, ui::right)
                             << ui::item(kCategoryCaption, ui::right))
                         << (ui::vpane(2) << ui::item(kMask, ui::grow_h) << ui::item(kCase, ui::grow_h)
                                          << ui::item(kCategory, ui::grow_h)))
                     << (ui::hpane(4)
                         << (ui::vpane(2) << ui::item(kSourceLabel) << ui::item(kSourcePage, ui::grow))
                         << (ui::vpane(2) << ui::item(kHitsLabel) << ui::item(kHitsPage, ui::grow))),
        0);
    OnInit_Ids({kSourcePage, kHitsPage, 0});
    update_Enabled();
    return false;
}

void CFindResultDlg::OnDestroy() {
    // Must precede the base call, since show_Set needs the window and its pages.
    clear_Content();
    CEditDlg::OnDestroy();
}

bool CFindResultDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}
