/*
 * Shows a publication's texts in edits and its date, editor and pictures in hosted panes.
 * set_Objects finds the publication and show_Publication fills the controls; is_Modified and
 * apply_All then compare and write the edits through the same table, kTexts, so a further text
 * needs a row there as well as a control. The panes get the publication's own sub-objects and
 * write those themselves when the base applies them. OnInitDialog has to host the panes before
 * anything can be passed to them.
 */
#include "TavDlgX/sources/CPublicationDlg.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IDate.h"
#include "model/IImageManager.h"
#include "model/IUser.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

// The order in which they are written: title, edition, issue, series.
const std::array<CPublicationDlg::TextField, 4> CPublicationDlg::kTexts = {{
    {kTitle, &IPublication::get_Title, &IPublication::put_Title, 4652},
    {kEdition, &IPublication::get_Edition, &IPublication::put_Edition, 4651},
    {kIssue, &IPublication::get_Issue, &IPublication::put_Issue, 4650},
    {kSeries, &IPublication::get_Series, &IPublication::put_Series, 4649},
}};

CPublicationDlg::CPublicationDlg(IUnknown* context) : CEditDlg(kPublicationTemplate, context, nullptr) {}

CPublicationDlg::~CPublicationDlg() = default;

HRESULT CPublicationDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // When the base refuses the objects, the old publication is dropped as well, so that later
    // edits cannot be written into it; the form is then disabled.
    if (FAILED(hr)) {
        publication_ = nullptr;
        update_Enable();
        return hr;
    }
    publication_ = nullptr;
    // query_ObjectOrOther returns a counted reference, which Attach takes over without adding
    // another.
    publication_.Attach(
        static_cast<IPublication*>(query_ObjectOrOther(com::iid_of<IPublication>, object, other)));
    show_Publication(publication_.Get());
    return hr;
}

// Gives the pane in a control a sub-object to edit, with the publication as its other object.
// S_FALSE means that no edit dialog was found in the control.
HRESULT CPublicationDlg::pass_To(int control, IUnknown* object) {
    ComPtr<IEditDialog> pane;
    if (FAILED(query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&pane))) || !pane)
        return S_FALSE;
    return pane->set_Objects(object, publication_.Get());
}

HRESULT CPublicationDlg::show_Publication(IPublication* publication) {
    // With no publication the edits keep their last contents and are merely disabled; without a
    // window there is nothing to fill yet.
    if (publication && IsWindow()) {
        ComPtr<IImageManager> images;
        publication->get_Images(&images);
        pass_To(kImages, images.Get());
        ComPtr<IUser> editor;
        publication->get_Editor(&editor);
        pass_To(kEditor, editor.Get());
        ComPtr<IDate> date;
        publication->get_Date(&date);
        pass_To(kDate, date.Get());
        for (const TextField& field : kTexts) {
            const char16_t* text = nullptr;
            (publication->*field.get)(&text);
            // ChangeValue sends no text event, unlike SetValue, so filling the edit does not look
            // like typing.
            if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(field.id)))
                edit->ChangeValue(ui::to_Wx(text::view(text)));
        }
    }
    return update_Enable();
}

HRESULT CPublicationDlg::is_Modified() {
    const HRESULT framework = CEditDlg::is_Modified();
    // A change in a hosted pane settles the answer at once. Without a publication or a window
    // there are no texts to compare, and the base's answer stands.
    if (framework == S_OK || !publication_ || !IsWindow()) return framework;
    for (const TextField& field : kTexts) {
        const char16_t* text = nullptr;
        (publication_.Get()->*field.get)(&text);
        if (ui::get_WindowText(GetDlgItem(field.id)) != text::view(text)) return S_OK;
    }
    return framework;
}

HRESULT CPublicationDlg::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    // Without a publication there is nothing to write into.
    if (FAILED(hr) || !publication_ || !IsWindow()) return hr;
    for (const TextField& field : kTexts)
        hr = (publication_.Get()->*field.put)(ui::get_WindowText(GetDlgItem(field.id)).c_str());
    return hr;
}

HRESULT CPublicationDlg::enable_Pane(bool enable) {
    return enable_Controls(enable, {kDateLabel, kTitleLabel, kTitle, kEditionLabel, kEdition, kIssueLabel,
                                    kIssue, kSeriesLabel, kSeries, kEditorLabel});
}

HRESULT CPublicationDlg::update_Enable() {
    return IsWindow() ? enable_Pane(publication_ != nullptr) : S_FALSE;
}

bool CPublicationDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    wxFont bold;
    if (wxWindow* heading = ui::window_Of(GetDlgItem(kEditorLabel));
        heading && create_DerivedFont(bold, hwnd(), true, false, false, 1, 1))
        heading->SetFont(bold);
    IUnknown* context = nullptr;
    get_Context(&context);
    ComPtr<IUnknown> held;
    // get_Context returns a counted reference; held takes it over and releases it when the
    // function ends.
    held.Attach(context);
    for (auto [id, kind] : {std::pair{kDate, kDateKind}, {kEditor, kUserKind}, {kImages, kImagesKind}})
        host_Dialog(*this, id, kind, context);
    // Takes the ids of the hosted panes as a list closed by 0, so it comes after the hosting loop.
    OnInit_Ids({kDate, kEditor, kImages, 0});
    emphasize_Labels(hwnd(), {kEditorLabel, 0});
    // The resource's places, untangled: the texts at the left, the editor and the pictures at the right.
    const auto group = [](int label, int control) {
        return ui::vpane(2) << ui::item(label, ui::grow_h) << ui::item(control, ui::grow_h);
    };
    ui::apply_Panes(
        wx(),
        ui::hpane(8) << (ui::vpane(4)
                         << (ui::hpane(6) << group(kDateLabel, kDate) << group(kTitleLabel, kTitle))
                         << group(kEditionLabel, kEdition)
                         << (ui::hpane(6) << group(kIssueLabel, kIssue) << group(kSeriesLabel, kSeries)))
                     << (ui::vpane(4) << ui::item(kEditorLabel, ui::grow_h) << ui::item(kEditor, ui::grow)
                                      << ui::item(kImages, ui::grow)),
        5);
    // A publication may not have been given yet, in which case the form starts disabled.
    update_Enable();
    // The cue texts, shown while an edit is empty.
    for (const TextField& field : kTexts)
        if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(field.id)))
            edit->SetHint(ui::to_Wx(text::view(load_String(field.cue))));
    return true;
}
