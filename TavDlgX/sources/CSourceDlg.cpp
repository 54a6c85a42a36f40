/*
 * Shows the citations of one object as a line of text and changes them through the pane's
 * commands. set_Objects picks the object whose citations are held in container_, and the text, the
 * enabling of the controls and the commands all depend on that pointer. Changes go straight to the
 * container or through handler_, and notify_ is told afterwards; events_, connected by
 * connect_Tree, makes the text again when news of sources arrives. Objects may be set before the
 * window exists, because OnInitDialog brings text and enabling up to date once the controls are
 * there.
 */
#include "TavDlgX/sources/CSourceDlg.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

#include "TavDlgX/sources/CompactSources.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "model/IConfigurable.h"
#include "model/ISource.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

namespace {

constexpr int kSourceIcon = 9001, kSourceIconHot = 9002;
constexpr int kSourceHintText = 4584;

}  // namespace

CSourceDlg::CSourceDlg(IUnknown* context) : CEditDlg(kSourceFieldTemplate, context, nullptr) {}

CSourceDlg::~CSourceDlg() = default;

void* CSourceDlg::query_Face(REFIID iid) {
    // The base class answers first, so the faces below serve only the interfaces it lacks. Each
    // cast matters: the caller gets a bare void* and will use it as exactly the interface it asked
    // for.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISourceable>) return static_cast<ISourceable*>(&sourceable_);
    if (iid == com::iid_of<ISourceNotify>) return static_cast<ISourceNotify*>(&notify_);
    if (iid == com::iid_of<ISourceEvents>) return static_cast<ISourceEvents*>(&events_);
    return nullptr;
}

// ---- objects

HRESULT CSourceDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // Dropped before the base class runs, so that a failure there leaves the pane empty rather
    // than still changing the previous object.
    container_ = nullptr;
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        // Attach takes over the reference without adding one, so query_ObjectOrOther must hand out
        // a pointer that is already counted.
        container_.Attach(
            static_cast<ISourceable*>(query_ObjectOrOther(com::iid_of<ISourceable>, object, other)));
        if (container_)
            connect_Tree();
        else
            hr = E_INVALIDARG;
    }
    // Runs after a failure too: with no container the field shows kNoText and its controls are
    // disabled.
    update_Text();
    update_Enable();
    return hr;
}

HRESULT CSourceDlg::validate() {
    return container_ ? container_->is_Empty() : S_OK;
}

HRESULT CSourceDlg::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    *text = nullptr;
    ComPtr<IStringable> stringable;
    if (!container_ || FAILED(container_.As(&stringable)) || !stringable) return E_FAIL;
    const char16_t* made = nullptr;
    if (FAILED(stringable->get_String(&made)) || !made) return E_FAIL;
    // The copy keeps the returned pointer valid after stringable is released; the next successful
    // call replaces it.
    text_ = made;
    *text = text_.c_str();
    return S_OK;
}

HRESULT CSourceDlg::connect_Tree() {
    return connect_SourceEvents(*this, &events_, treeLink_);
}

// ---- state

HRESULT CSourceDlg::enable_Pane(bool enable) {
    return enable_Controls(enable, {kMenuButton, kText});
}

HRESULT CSourceDlg::update_Enable() {
    if (!IsWindow()) return E_FAIL;
    return enable_Pane(container_ != nullptr);
}

HRESULT CSourceDlg::update_Text() {
    // Before the window exists this is no error, since OnInitDialog calls again.
    if (!IsWindow()) return S_FALSE;
    const char16_t* text = nullptr;
    ui::SetWindowText(GetDlgItem(kText), SUCCEEDED(get_String(&text)) && text ? text : kNoText);
    colour_Text();
    return S_OK;
}

void CSourceDlg::colour_Text() {
    // A field with citations stands out in the tooltip colour.
    ui::show_AsInfo(ui::window_Of(GetDlgItem(kText)), static_cast<bool>(container_));
}

// ---- citations

HRESULT CSourceDlg::add_Citation(ISourceable* container, ISource* source) {
    if (!container) return E_INVALIDARG;
    const HRESULT hr = container->add_Source(source);
    // A refused source changes nothing, so no news is sent.
    if (FAILED(hr)) return hr;
    return notify_.OnSourcesReset(container);
}

HRESULT CSourceDlg::find_Citation(ISourceable* container) {
    ComPtr<ISource> chosen;
    if (SUCCEEDED(handler_.choose_Source(&chosen)) && chosen) add_Citation(container, chosen.Get());
    return S_OK;
}

HRESULT CSourceDlg::edit_Citation(IUnknown* object) {
    ComPtr<IConfigurable> configurable;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&configurable))) && configurable) {
        ComPtr<IUnknown> context;
        get_Context(&context);
        configurable->Configure(hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context.Get()));
    }
    // Sent whatever Configure returned, and also when the object has no such face, so callers
    // can't tell from the result whether anything was edited.
    return notify_.OnSourcesReset(object);
}

HRESULT CSourceDlg::new_Citation(ISourceable* container) {
    const bool compact = tavdlgx::is_CompactSources();
    handler_.set_ConfigureNew(!compact);
    // The object's own dialog is the simple source frame on its first source, made when it cites none.
    if (compact) return edit_Citation(container);
    ComPtr<ISource> made;
    if (FAILED(handler_.new_Source(&made)) || !made) return S_OK;
    const HRESULT edited = handler_.edit_Source(made.Get());
    // Told before the citation is made and whatever the dialog returned, because the source is
    // already in the family file.
    notify_.OnSourceChanged(made.Get());
    // A new source whose dialog was cancelled stays in the family file, uncited.
    if (edited == S_OK) add_Citation(container, made.Get());
    return S_OK;
}

HRESULT CSourceDlg::remove_All(ISourceable* container) {
    const HRESULT hr = handler_.remove_AllSources(container);
    if (!container) return hr;
    // The sources removed before a refusal are told all the same.
    const HRESULT told = notify_.OnSourcesReset(container);
    return FAILED(hr) ? hr : told;
}

// ---- the pane's ISourceable face

HRESULT CSourceDlg::CSourceableFace::add_Source(ISource* source) {
    if (!source) return E_FAIL;
    return owner_->add_Citation(owner_->container_.Get(), source);
}

HRESULT CSourceDlg::CSourceableFace::remove_Source(LONG number) {
    ISourceable* container = owner_->container_.Get();
    if (!container) return E_FAIL;
    // News goes out only after a successful removal, unlike remove_All, which may have removed
    // some sources before failing.
    if (const HRESULT hr = container->remove_Source(number); FAILED(hr)) return hr;
    return owner_->notify_.OnSourcesReset(container);
}

HRESULT CSourceDlg::CSourceableFace::get_Source(LONG number, ISource** out) {
    if (out) *out = nullptr;
    return owner_->container_ ? owner_->container_->get_Source(number, out) : E_FAIL;
}

HRESULT CSourceDlg::CSourceableFace::get_Sources(IUnknown** out) {
    if (out) *out = nullptr;
    return owner_->container_ ? owner_->container_->get_Sources(out) : E_FAIL;
}

HRESULT CSourceDlg::CSourceableFace::is_Empty() {
    return owner_->container_ ? owner_->container_->is_Empty() : S_OK;
}

// ---- window

void CSourceDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    tavdlgx::make_MenuButton(builder, kMenuButton);
}

bool CSourceDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    tavdlgx::attach_PaneMenu(*this, kMenuButton, kMenu, kSourceIcon, kSourceIconHot);
    ui::apply_Panes(
        wx(), ui::hpane(5) << ui::item(kText, ui::grow_h | ui::centre) << ui::item(kMenuButton, ui::centre),
        0);
    if (wxWindow* field = ui::window_Of(GetDlgItem(kText))) {
        field->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            // Skip lets the text control do its own focus handling as well.
            event.Skip();
            on_TextFocus();
        });
        field->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { edit_Citation(container_.Get()); });
    }
    add_Commands();
    // Comes after the layout and the commands; text and enabling follow last, for objects set
    // before there was a window.
    OnInit({});
    update_Text();
    update_Enable();
    return true;
}

void CSourceDlg::OnDestroy() {
    // The link is cleared before it is released and before the base class tears down, so that
    // events_ is no longer called for a window that is going away.
    if (treeLink_) treeLink_->clear();
    treeLink_ = nullptr;
    CEditDlg::OnDestroy();
}

void CSourceDlg::on_TextFocus() {
    // The container travels as a plain number, which holds no reference to it.
    busy_Notify()->set_Progress(static_cast<ISourceable*>(&sourceable_),
                                reinterpret_cast<LONG_PTR>(container_.Get()));
    ShowHint(kMenuButton, kSourceHintText, get_ClassKey().c_str());
}

void CSourceDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Tested at each update, so the commands follow container_ when set_Objects replaces it.
    const auto held = [this](ui::CmdUI& state) { state.Enable(container_ != nullptr); };
    map.on(kNew, [this] { new_Citation(container_.Get()); });
    map.on(kFind, [this] { find_Citation(container_.Get()); });
    map.on(kEdit, [this] { edit_Citation(container_.Get()); });
    map.on(kDelete, [this] { remove_All(container_.Get()); });
    map.on(kCopy, [] {});
    for (UINT id : {kNew, kFind, kEdit, kDelete})
        map.on_update(id, held);
    tavdlgx::add_ModeCommands(map);
}
