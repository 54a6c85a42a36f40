/*
 * Edits a container's background, layout, margins and shadow. fill_Layouts lists the designer
 * manager's registered layouts and attaches an entry pointer to each item; selected() hands that
 * pointer to the information and options commands and to OnOK. The margins and the shadow box go
 * through DoDataExchange, while the colour is set in OnInitDialog and read in OnOK. A chosen
 * background replaces background_ at once, but layout_ changes only in OnOK, so get_Layout gives
 * the result only after that.
 */
#include "TavNode/dialogs/CStdPaneDlg.h"

#include <wx/listbox.h>

#include <cstring>

#include "TavNode/dialogs/CColourPicker.h"
#include "TavNode/dialogs/DialogHelpers.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

namespace {

// Compares class ids because a registered entry and the container's layout are separate objects,
// even when they are of the same class. A null argument, an object without IClassInfo or a missing
// id counts as different.
bool same_Class(IClassInfo* entry, IUnknown* object) {
    ComPtr<IClassInfo> info;
    if (!entry || !object || FAILED(object->QueryInterface(IID_PPV_ARGS(&info)))) return false;
    const GUID* a = entry->get_ClassId();
    const GUID* b = info->get_ClassId();
    return a && b && std::memcmp(a, b, sizeof(GUID)) == 0;
}

}  // namespace

CStdPaneDlg::CStdPaneDlg(IBackground* background, ILayout* layout, IUnknown* context, HWND parent)
    : CDlgBase(kTemplate, context, parent), background_(background), layout_(layout) {
    commands().on(kChoose, [this] { OnChoose(); });
    commands().on(kInformation, [this] { OnInformation(); });
    commands().on(kOptions, [this] { OnOptions(); });
    // The two commands that work on a layout are enabled only while one is selected; choosing a
    // background needs no selection.
    auto needs_Selection = [this](ui::CmdUI& state) { state.Enable(selected() != nullptr); };
    commands().on_update(kInformation, needs_Selection);
    commands().on_update(kOptions, needs_Selection);
}

// The pointer comes with a reference of its own, which the caller has to release; it therefore
// outlives the dialog.
IBackground* CStdPaneDlg::get_Background() const {
    if (background_) background_->AddRef();
    return background_.Get();
}

ILayout* CStdPaneDlg::get_Layout() const {
    if (layout_) layout_->AddRef();
    return layout_.Get();
}

void CStdPaneDlg::prepare(ui::DialogBuilder& builder) {
    use_ColourPickers(builder, {kShadowColour});
}

bool CStdPaneDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    emphasize_Labels(hwnd(), {kBackgroundHeading, kLayoutHeading, kMarginHeading});
    show_BackgroundName();
    ui::show_AsInfo(ui::window_Of(GetDlgItem(kBackgroundName)));
    if (CColourPicker* picker = colour_Picker(hwnd(), kShadowColour)) picker->set_Colour(shadowColour);
    fill_Layouts();
    set_SmallIcon(hwnd(), kIcon);
    using namespace ui;
    apply_Panes(wx(), vpane() << item(kBackgroundHeading, grow_h)
                              << (hpane() << item(kBackgroundName, grow_h | centre) << item(kChoose))
                              << item(kMarginHeading, grow_h)
                              << (hpane() << item(kHorzLabel, grow_h | centre) << item(kHorzMargin)
                                          << item(kHorzPercent, centre) << item(kVertLabel, grow_h | centre)
                                          << item(kVertMargin) << item(kVertPercent, centre))
                              << (hpane() << item(kShadow, grow_h | centre) << item(kShadowColour))
                              << item(kLayoutHeading, grow_h) << item(kLayouts, grow)
                              << (hpane() << item(1) << item_growing() << item(2)));
    // Sets the state the dialog opens with; from then on the toggle handler below keeps the colour
    // control in step with the box.
    enable_Control(hwnd(), kShadowColour, is_Checked(hwnd(), kShadow));
    on_Toggle(kShadow, [this] { enable_Control(hwnd(), kShadowColour, is_Checked(hwnd(), kShadow)); });
    if (auto* list = ui::control_Of<wxListBox>(GetDlgItem(kLayouts))) {
        // A double click calls the method directly and does not pass the commands' enabled state,
        // so OnOptions has to cope with an empty selection itself.
        list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOptions(); });
        list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
            const wxPoint at = event.GetPosition();
            track_MenuResource(kMenu, POINT{at.x, at.y}, hwnd());
        });
    }
    return true;
}

// The name stays empty when there is no background, when it offers no IDrawable or when it cannot
// give its text. OnChoose calls this again after a new choice.
void CStdPaneDlg::show_BackgroundName() {
    const char16_t* name = nullptr;
    ComPtr<IDrawable> drawable;
    if (background_ && SUCCEEDED(background_.As(&drawable)) && FAILED(drawable->get_ClassText(&name)))
        name = nullptr;
    ui::SetWindowText(GetDlgItem(kBackgroundName), name ? name : u"");
}

void CStdPaneDlg::fill_Layouts() {
    auto* list = ui::control_Of<wxListBox>(GetDlgItem(kLayouts));
    ComPtr<IDesignerManager> manager;
    if (!list || FAILED(create_DesignerManager(manager)) || !manager) return;
    ComPtr<IIterator> entries;
    if (FAILED(manager->new_LayoutIterator(&entries)) || !entries) return;
    // A layout without IClassInfo leaves currentInfo_ null; then no entry counts as current and
    // the list opens without a selection.
    if (layout_) layout_.As(&currentInfo_);
    while (entries->has_More()) {
        ComPtr<IUnknown> element;
        // Attach takes over the reference that next returns, without adding another.
        element.Attach(entries->next(nullptr));
        ComPtr<IClassInfo> entry;
        if (!element || FAILED(element.As(&entry))) continue;
        const char16_t* name = entry->get_ClassName();
        const bool current = currentInfo_ && same_Class(entry.Get(), layout_.Get());
        // The current layout's class stands for the container's own layout.
        IClassInfo* data = current ? currentInfo_.Get() : entry.Get();
        // The item keeps only a bare pointer. It stays valid because entries_ holds the registered
        // entry and currentInfo_ the container's own layout, so neither may be cleared while the
        // list is in use.
        const int at = list->Append(ui::to_Wx(name ? name : u""), static_cast<void*>(data));
        if (current) list->SetSelection(at);
        entries_.push_back(entry);
    }
}

// Gives the pointer stored by fill_Layouts without a new reference, so the caller must not release
// it. For the current layout's class this is the container's own layout, with its settings, and
// not the registered entry.
IClassInfo* CStdPaneDlg::selected() const {
    auto* list = ui::control_Of<wxListBox>(GetDlgItem(kLayouts));
    if (!list) return nullptr;
    const int index = list->GetSelection();
    return index == wxNOT_FOUND ? nullptr
                                : static_cast<IClassInfo*>(list->GetClientData(static_cast<unsigned>(index)));
}

// Works on copies so that the three fields change together: a vertical margin of 101 also holds
// back the horizontal margin and the shadow.
void CStdPaneDlg::DoDataExchange(ui::Exchange& exchange) {
    int horizontal = marginX, vertical = marginY, shadowed = shadow;
    exchange.number(kHorzMargin, horizontal);
    exchange.range(kHorzMargin, horizontal, 0, 100);
    exchange.number(kVertMargin, vertical);
    exchange.range(kVertMargin, vertical, 0, 100);
    exchange.check(kShadow, shadowed);
    if (!exchange.saving() || exchange.failed()) return;
    marginX = horizontal;
    marginY = vertical;
    shadow = shadowed;
}

void CStdPaneDlg::OnChoose() {
    ComPtr<IDesignerManager> manager;
    if (FAILED(create_DesignerManager(manager)) || !manager) return;
    ComPtr<IBackground> chosen;
    // A failed call or one that yields no background leaves the present one and its name in place.
    if (FAILED(manager->choose_Background(&chosen, context(), hwnd())) || !chosen) return;
    background_ = chosen;
    show_BackgroundName();
}

void CStdPaneDlg::OnInformation() {
    if (IClassInfo* entry = selected()) show_ClassInformation(hwnd(), entry, kTemplate);
}

// Configures the very object behind the item, and OnOK clones that same object, so settings made
// here before OK are there to be copied. An entry without IConfigurable is passed over.
void CStdPaneDlg::OnOptions() {
    ComPtr<IConfigurable> configurable;
    if (IClassInfo* entry = selected();
        entry && SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&configurable))))
        configurable->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context()));
}

void CStdPaneDlg::OnOK() {
    if (CColourPicker* picker = colour_Picker(hwnd(), kShadowColour)) shadowColour = picker->get_Colour();
    // With nothing selected, layout_ keeps the layout given to the constructor.
    if (IClassInfo* entry = selected()) {
        // A fresh copy of the selected layout, the container's own included; a failed copy leaves none.
        ComPtr<ICloneable> cloneable;
        ComPtr<ILayout> copy;
        // The clone keeps the result apart from the manager's registered entry, which the list
        // only refers to. An entry without ICloneable leaves copy null.
        if (SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&cloneable))))
            cloneable->clone_Object(IID_ILayout, reinterpret_cast<void**>(copy.ReleaseAndGetAddressOf()));
        layout_ = copy;
    }
    CDlgBase::OnOK();
}

}  // namespace node
