/*
 * Fills a list box from an iterator of class entries, shows the class id of the selected one and
 * opens its settings or class information. The handlers reach the current entry through
 * selected(), which reads a bare pointer stored with the list item. The references behind those
 * pointers are in listed_, so it must live as long as the list is used. OK copies the selection to
 * result_, which get_Result() hands out after the run.
 */
#include "TavNode/dialogs/CChooseObjectDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>

#include "TavNode/dialogs/DialogHelpers.h"
#include "TavNode/dialogs/MenuButton.h"
#include "model/IConfigurable.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

namespace {

wxListBox* list_Of(const ui::Window& dialog, int id) {
    return ui::control_Of<wxListBox>(dialog.GetDlgItem(id));
}

}  // namespace

CChooseObjectDlg::CChooseObjectDlg(IIterator* entries, UINT captionId, IUnknown* context, HWND parent)
    : CDlgBase(kTemplate, context, parent), entries_(entries), captionId_(captionId) {
    commands().on(kInformation, [this] { OnInformation(); });
    commands().on(kOptions, [this] { OnConfigure(); });
    commands().on(kProperties, [this] { OnConfigure(); });
    commands().on(kMenuButton, [this] { show_Menu(menu_Point(hwnd(), kMenuButton)); });
    commands().on_update(kInformation, [this](ui::CmdUI& state) { state.Enable(selected() != nullptr); });
    // Options is enabled when the entry answers IConfigurable, the same test OnConfigure() makes
    // before it opens the settings.
    commands().on_update(kOptions, [this](ui::CmdUI& state) {
        ComPtr<IConfigurable> configurable;
        state.Enable(selected() && SUCCEEDED(selected()->QueryInterface(IID_PPV_ARGS(&configurable))));
    });
}

// The window goes first, while the members its handlers use still exist. Then the iterator
// reference taken over by the constructor is given back.
CChooseObjectDlg::~CChooseObjectDlg() {
    DestroyWindow();
    if (entries_) entries_->Release();
}

// The caller gets a reference of its own to release; the dialog keeps the one in result_.
IClassInfo* CChooseObjectDlg::get_Result() const {
    if (result_) result_->AddRef();
    return result_.Get();
}

bool CChooseObjectDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    setup_MenuButton(hwnd(), kMenuButton);
    ui::SetWindowText(GetDlgItem(kCaption), dialog_Text(captionId_));
    wxListBox* list = list_Of(*this, kList);
    while (entries_ && list && entries_->has_More()) {
        ComPtr<IUnknown> element;
        // next() hands over a reference, so it is attached rather than counted again. Elements
        // that are null or do not answer IClassInfo are skipped.
        element.Attach(entries_->next(nullptr));
        ComPtr<IClassInfo> entry;
        if (!element || FAILED(element.As(&entry))) continue;
        const char16_t* name = entry->get_ClassName();
        // The item carries a bare pointer as client data, which stays with it wherever sorting
        // puts it. The push into listed_ adds the reference that keeps the pointer valid.
        list->Append(ui::to_Wx(name ? name : u""), static_cast<void*>(entry.Get()));
        listed_.push_back(entry);
    }
    // The first in sort order; a selection made here sends no notification.
    if (list && list->GetCount() > 0) list->SetSelection(0);
    set_SmallIcon(hwnd(), kIcon);
    using namespace ui;
    apply_Panes(wx(), vpane() << (hpane() << (vpane() << item(kCaption, grow_h) << item(kList, grow)
                                                      << item(kClassId, grow_h))
                                          << (vpane() << item(kMenuButton) << item(kText, grow_v)))
                              << (hpane() << item(1) << item_growing() << item(kProperties) << item_growing()
                                          << item(2)));
    if (list) {
        list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChanged(); });
        list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnConfigure(); });
    }
    wx()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at = event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    return true;
}

// Returns a borrowed pointer; a caller that keeps it beyond the dialog must take a reference, as
// OnOK() does through result_.
IClassInfo* CChooseObjectDlg::selected() const {
    wxListBox* list = list_Of(*this, kList);
    if (!list) return nullptr;
    const int index = list->GetSelection();
    return index == wxNOT_FOUND ? nullptr
                                : static_cast<IClassInfo*>(list->GetClientData(static_cast<unsigned>(index)));
}

void CChooseObjectDlg::OnSelectionChanged() {
    IClassInfo* entry = selected();
    if (entry && entry->get_ClassId())
        ui::SetWindowText(GetDlgItem(kClassId), u"CLSID:" + guid_Text(*entry->get_ClassId()));
    ComPtr<IConfigurable> configurable;
    enable_Control(hwnd(), kProperties,
                   entry && SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&configurable))));
    // Control 1 is the OK button, which needs a selected entry.
    enable_Control(hwnd(), 1, entry != nullptr);
}

void CChooseObjectDlg::OnInformation() {
    if (IClassInfo* entry = selected()) show_ClassInformation(hwnd(), entry, kTemplate);
}

void CChooseObjectDlg::OnConfigure() {
    ComPtr<IConfigurable> configurable;
    if (IClassInfo* entry = selected();
        entry && SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&configurable))))
        configurable->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context()));
}

void CChooseObjectDlg::show_Menu(POINT at) {
    track_MenuResource(kMenu, at, hwnd());
}

// Without a selection the dialog stays open, so IDOK implies that result_ is set.
void CChooseObjectDlg::OnOK() {
    IClassInfo* entry = selected();
    if (!entry) return;
    result_ = entry;
    EndDialog(IDOK);
}

}  // namespace node
