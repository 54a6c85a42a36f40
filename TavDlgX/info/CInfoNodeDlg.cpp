/*
 * Shows one object as a caption and a text, with a picture beside them when the object answers
 * IIconSource. set_Objects picks the object, renews the subscription to its state changes and
 * passes it to show_Object, which fills the controls and chooses one of two layouts. A null object
 * leads to clear instead, which empties the pane. Window access is guarded throughout, so an
 * object can be set while no window exists.
 */
#include "TavDlgX/info/CInfoNodeDlg.h"

#include <wx/font.h>
#include <wx/window.h>

#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/info/CNodePicture.h"
#include "model/IIconSource.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"

CInfoNodeDlg::CInfoNodeDlg(IUnknown* context) : CEditDlg(kInfoNodeTemplate, context, nullptr) {}

CInfoNodeDlg::~CInfoNodeDlg() {
    // An object can be set without a window, so OnDestroy alone can't be relied on to end the
    // subscription.
    if (connections_) connections_->clear();
}

CNodePicture* CInfoNodeDlg::node_Picture() const {
    // Null without a window or when the control is of another class, so callers test the result.
    return IsWindow() ? dynamic_cast<CNodePicture*>(ui::window_Of(GetDlgItem(kPicture))) : nullptr;
}

HRESULT CInfoNodeDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        object_ = nullptr;
        // Attach takes over the reference that the query returned; assigning it would add a second
        // one.
        object_.Attach(
            static_cast<IObjectInfo*>(query_ObjectOrOther(com::iid_of<IObjectInfo>, object, other)));
        // The previous object must stop reporting to the sink before the new one is subscribed.
        if (connections_) connections_->clear();
        connections_ = nullptr;
        if (SUCCEEDED(common::CreateAdviseList(&connections_)) && object_)
            connections_->advise(object_.Get(), static_cast<IChildState*>(&stateSink_),
                                 com::iid_of<IChildState>);
        hr = show_Object(object_.Get());
    }
    // Also runs after a failure, when object_ may still be the earlier object.
    update_Enabling();
    return hr;
}

HRESULT CInfoNodeDlg::clear() {
    object_ = nullptr;
    if (IsWindow()) {
        ui::SetWindowText(GetDlgItem(kCaption), u"");
        ui::SetWindowText(GetDlgItem(kText), u"");
    }
    if (CNodePicture* picture = node_Picture()) picture->set_Object(nullptr);
    use_TextLayout();
    return S_OK;
}

HRESULT CInfoNodeDlg::show_Object(IObjectInfo* object) {
    if (!object) return clear();
    // Held over the call: showing may replace the pane's own reference.
    ComPtr<IObjectInfo> shown(object);
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    // If this fails, the old texts stay while picture and layout still follow the new object; the
    // failure is returned at the end.
    const HRESULT hr = shown->get_Caption(&kind, &text);
    if (SUCCEEDED(hr) && IsWindow()) {
        ui::SetWindowText(GetDlgItem(kCaption), text::view(kind));
        ui::SetWindowText(GetDlgItem(kText), text::view(text));
    }
    ComPtr<IIconSource> source;
    CNodePicture* picture = node_Picture();
    if (SUCCEEDED(shown->QueryInterface(IID_PPV_ARGS(&source))) && source) {
        if (picture) picture->set_Object(source.Get());
        use_PictureLayout();
    } else {
        // Only icon sources reach the picture: a picture of the object's own is not shown.
        if (picture) picture->set_Object(nullptr);
        use_TextLayout();
    }
    return hr;
}

void CInfoNodeDlg::enable_Controls(bool enable) {
    if (!IsWindow()) return;
    for (int id : {kCaption, kText})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
}

void CInfoNodeDlg::update_Enabling() {
    enable_Controls(object_ != nullptr);
}

void CInfoNodeDlg::use_PictureLayout() {
    // After either layout has run, exactly one of the two flags is set: repeating the same layout
    // returns here, switching goes through. Without a window the flags stay as they are, so the
    // layout isn't wrongly taken as applied.
    if (pictureShown_ || !IsWindow()) return;
    if (wxWindow* picture = ui::window_Of(GetDlgItem(kPicture)); picture && !picture->IsShown())
        picture->Show();
    ui::apply_Panes(
        wx(),
        ui::hpane(5) << ui::item(kPicture, ui::grow_v)
                     << (ui::vpane(5) << ui::item(kCaption, ui::grow_h) << ui::item(kText, ui::grow)),
        5);
    pictureShown_ = true;
    pictureHidden_ = false;
}

void CInfoNodeDlg::use_TextLayout() {
    if (pictureHidden_ || !IsWindow()) return;
    if (wxWindow* picture = ui::window_Of(GetDlgItem(kPicture)); picture && picture->IsShown())
        picture->Hide();
    ui::apply_Panes(wx(), ui::vpane(5) << ui::item(kCaption, ui::grow_h) << ui::item(kText, ui::grow), 5);
    pictureShown_ = false;
    pictureHidden_ = true;
}

HRESULT CInfoNodeDlg::refresh_Object() {
    return show_Object(object_.Get());
}

void CInfoNodeDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // node_Picture finds the control by this class; the parent window owns and deletes it.
    builder.custom(kPicture, [](wxWindow* parent, int id, const ui::Item&) -> wxWindow* {
        return new CNodePicture(parent, id);
    });
}

bool CInfoNodeDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (wxWindow* caption = ui::window_Of(GetDlgItem(kCaption))) {
        wxFont bold;
        // wxFont data is reference counted, so the local font may go out of scope.
        if (create_DerivedFont(bold, hwnd(), true, false, false, 1, 1)) caption->SetFont(bold);
    }
    use_TextLayout();
    OnInit({});
    update_Enabling();
    return true;
}

void CInfoNodeDlg::OnDestroy() {
    // The object's notifications stop with the window.
    if (connections_) connections_->clear();
    // The null makes the destructor skip its own clearing.
    connections_ = nullptr;
    CEditDlg::OnDestroy();
}
