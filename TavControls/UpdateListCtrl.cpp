/*
 * Shows the available program updates in a three-column list between a heading and a button, and
 * starts the chosen one. Create builds the children, wires the events and calls InitList, which
 * fetches the manager's list and adds its updates through InsertUpdate. A row carries a bare
 * pointer to its update while held_ keeps the reference, so rows and held_ must be filled and
 * cleared together. Selection changes enable or disable the button; activation, the button and the
 * tips find their update through update_At.
 */
#include "TavControls/UpdateListCtrl.h"

#include <wx/listctrl.h>

#include "TavControls/ControlMetrics.h"
#include "TavControls/ControlsLog.h"
#include "platform/com/IObjectInfo.h"
#include "platform/resources/dialogs.h"
#include "platform/text/format.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/widgets/ItemTips.h"

TAV_IMPLEMENT_DYNAMIC(CTavBitsUpdateCtrl, CLayoutCtrl)

namespace controls {

std::array<int, 3> update_ColumnWidths(int clientWidth) {
    // MulDiv rounds to the nearest whole number: a width of 500 gives 300, 100 and 100, a width of
    // 333 gives 200, 67 and 67.
    const int title = MulDiv(clientWidth, 3, 5) & 0xFFFF, version = MulDiv(clientWidth, 1, 5) & 0xFFFF;
    return {title, version, version};
}

}  // namespace controls

namespace {

constexpr int kHeadingId = 100;
constexpr UINT kUpdateText = 4663, kUpdateIcon = 16810;

}  // namespace

CTavBitsUpdateCtrl::CTavBitsUpdateCtrl() = default;

// Empties the shared cell first, so that a list event arriving from here on finds no object to
// call.
CTavBitsUpdateCtrl::~CTavBitsUpdateCtrl() {
    *self_ = nullptr;
    // The tips' callback captures the bare this, not the shared cell, so the tips must not outlive
    // the object.
    tips_.reset();
}

// Only a failure of the control's own window answers false. Without a list, list_ stays null,
// which the row methods check for, and a failing InitList is logged while the control stays.
bool CTavBitsUpdateCtrl::Create(IRemoteVersionManager* manager, wxWindow* parent, DWORD id, DWORD style) {
    if (!CreateControl(parent, static_cast<int>(id), controls::get_ControlMetrics().base, style))
        return false;
    manager_ = manager;
    heading_.Create(u"Updates", wx(), WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP);
    // The text line's Create takes no id, but the layout below names its items by id. The heading
    // therefore gets kHeadingId afterwards, both on the wx window and in its registered info.
    if (wxWindow* heading = heading_.wx()) {
        ui::WindowInfo info = ui::get_WindowInfo(heading_.hwnd());
        info.id = kHeadingId;
        heading->SetId(ui::WxIds::to_Wx(kHeadingId));
        ui::register_Window(heading, info);
    }
    list_ = new wxListCtrl();
    const bool made = list_->Create(
        wx(), ui::WxIds::to_Wx(controls::kUpdateListId), wxDefaultPosition, wxDefaultSize,
        wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
    ui::WindowInfo listInfo;
    listInfo.id = controls::kUpdateListId;
    listInfo.className = u"SysListView32";
    listInfo.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL;
    listInfo.exStyle = 0x431;
    if (!listWindow_.take(list_, made, listInfo)) {
        list_ = nullptr;
    } else {
        list_->InsertColumn(0, "Titel");
        list_->InsertColumn(1, "Neu");
        list_->InsertColumn(2, "Installiert");
        controls::set_DialogFont(list_);
        controls::set_DefaultSize(list_, controls::get_ControlMetrics().listRect);
        tips_ =
            std::make_unique<ui::ItemTips>(list_, [this](long row) { return ui::to_Wx(get_InfoTip(row)); });
        // The list's window may outlive this object (or go before it): its handlers reach this object only
        // while it lives, and its tips go with the window.
        const auto bind = [this](auto type, auto handle) {
            // Each handler holds its own copy of the shared pointer, so the cell can still be read
            // after the control has gone.
            list_->Bind(type, [self = self_, handle](auto& event) {
                // Skipped before the check, so the list's own handling runs whether or not the
                // control is still there.
                event.Skip();
                if (CTavBitsUpdateCtrl* control = *self) handle(*control, event);
            });
        };
        bind(wxEVT_LIST_ITEM_ACTIVATED,
             [](CTavBitsUpdateCtrl& c, wxListEvent& event) { c.OnActivateUpdate(event.GetIndex()); });
        bind(wxEVT_LIST_ITEM_SELECTED, [](CTavBitsUpdateCtrl& c, wxListEvent&) { c.OnUpdateCtrl(); });
        bind(wxEVT_LIST_ITEM_DESELECTED, [](CTavBitsUpdateCtrl& c, wxListEvent&) { c.OnUpdateCtrl(); });
        bind(wxEVT_SIZE, [](CTavBitsUpdateCtrl& c, wxSizeEvent&) { c.OnSize(); });
        bind(wxEVT_DESTROY, [](CTavBitsUpdateCtrl& c, wxWindowDestroyEvent& event) {
            // Destroy events travel up from child windows, so the end of a child inside the list
            // arrives here too and must not clear list_.
            if (event.GetEventObject() != c.list_) return;
            c.tips_.reset();
            c.list_ = nullptr;
        });
    }
    button_.Create(kUpdateText, kUpdateIcon, 1, wx(), controls::kUpdateButtonId);
    commands().on(controls::kUpdateButtonId, [this] { OnUpdate(); });
    if (HRESULT hr = InitList(manager_.Get()); FAILED(hr)) {
        tavlog::log_Failure(controls::controls_Logger(),
                            CLogContext("CTavBitsUpdateCtrl::Create", __FILE__, __LINE__), hr);
    }
    set_Layout(ui::vpane(5) << ui::item(kHeadingId, ui::grow_h) << ui::item(controls::kUpdateListId, ui::grow)
                            << ui::item(controls::kUpdateButtonId, ui::fixed));
    // Fits the columns to the width the list has now; later changes come through its size event.
    OnSize();
    return true;
}

HRESULT CTavBitsUpdateCtrl::InitList(IRemoteVersionManager* manager) {
    // The rows go first, because their item data points at the updates that clearing held_
    // releases.
    if (list_) list_->DeleteAllItems();
    held_.clear();
    HRESULT result = S_OK;
    if (manager) {
        // A manager that holds no list answers E_INVALIDARG: an empty list, not a failure.
        ComPtr<IRemoteVersionUpdateList> updates;
        manager->get_Updates(&updates);
        int count = 0;
        // A failing count adds no rows, and its code becomes the result.
        if (updates && SUCCEEDED(result = updates->get_Count(&count))) {
            // The collection counts from 1. An item that cannot be fetched is skipped without
            // changing the result, unlike a failing InsertUpdate.
            for (int index = 1; index <= count; ++index) {
                ComPtr<IRemoteVersionUpdate> update;
                if (FAILED(updates->get_Item(index, &update)) || !update) continue;
                // A failing row stops the fill; the rows before stay.
                if (HRESULT hr = InsertUpdate(update.Get()); FAILED(hr)) {
                    result = hr;
                    break;
                }
            }
        }
    }
    // InsertUpdate adds one entry to held_ per row, so a non-empty held_ means that row 0 exists.
    if (list_ && !held_.empty())
        list_->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Needed for an empty list too, where no selection event would come to disable the button.
    OnUpdateCtrl();
    // Any success code, S_FALSE for example, is returned as S_OK.
    return FAILED(result) ? result : S_OK;
}

HRESULT CTavBitsUpdateCtrl::InsertUpdate(IRemoteVersionUpdate* update) {
    if (!update || !list_) return E_POINTER;
    ComPtr<IRemoteVersion> remote, local;
    // Everything whose failure is returned is read before the row is inserted, so a failing update
    // leaves no half-filled row.
    HRESULT hr = update->get_RemoteVersion(&remote);
    if (FAILED(hr) || FAILED(hr = update->get_LocalVersion(&local))) return hr;
    ComPtr<IObjectInfo> info;
    if (FAILED(update->QueryInterface(IID_PPV_ARGS(&info))) || !info) return S_OK;
    const char16_t* title = nullptr;
    if (FAILED(hr = info->get_Caption(&title, nullptr))) return hr;
    const long row = list_->InsertItem(list_->GetItemCount(), ui::to_Wx(title ? title : u""));
    std::u16string version;
    list_->SetItem(row, 2, ui::to_Wx(FormatVersion(version, local.Get())));
    list_->SetItem(row, 1, ui::to_Wx(FormatVersion(version, remote.Get())));
    // The pointer in the row holds no reference of its own; the entry added to held_ next keeps it
    // valid.
    list_->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(update));
    held_.emplace_back(update);
    return S_OK;
}

std::u16string& CTavBitsUpdateCtrl::FormatVersion(std::u16string& text, IRemoteVersion* version) {
    int major = 0, minor = 0, build = 0;
    bool beta = false;
    // Only S_OK counts as read; another success code also shows the dashes.
    if (!version || version->get_Version(&major, &minor, &build, &beta) != S_OK) {
        text = u"--";
    } else if (build == 0) {
        // A build number of 0 is left out: 6, 1, 0 gives "6.1", or "6.1 - BETA" for a beta.
        text = text::format(beta ? u"%d.%d - BETA" : u"%d.%d", major, minor);
    } else {
        text = text::format(beta ? u"%d.%d(%d) - BETA" : u"%d.%d(%d)", major, minor, build);
    }
    return text;
}

IRemoteVersionUpdate* CTavBitsUpdateCtrl::update_At(long row) const {
    // Any row outside the list, -1 included, gives null, which Update ignores and get_InfoTip
    // turns into an empty tip.
    if (!list_ || row < 0 || row >= list_->GetItemCount()) return nullptr;
    return reinterpret_cast<IRemoteVersionUpdate*>(list_->GetItemData(row));
}

void CTavBitsUpdateCtrl::Update(IRemoteVersionUpdate* update) {
    // What the installer start answers is not ours to judge.
    if (update) update->do_Update();
}

void CTavBitsUpdateCtrl::Update(int row) {
    Update(update_At(row));
}

void CTavBitsUpdateCtrl::OnUpdateCtrl(bool enable) {
    if (wxWindow* button = button_.wx()) button->Enable(enable);
}

void CTavBitsUpdateCtrl::OnUpdateCtrl() {
    OnUpdateCtrl(list_ && list_->GetSelectedItemCount() == 1);
}

std::u16string CTavBitsUpdateCtrl::get_InfoTip(long row) const {
    IRemoteVersionUpdate* update = update_At(row);
    ComPtr<IObjectInfo> info;
    if (!update || FAILED(update->QueryInterface(IID_PPV_ARGS(&info))) || !info) return {};
    const char16_t* description = nullptr;
    // A failing caption leaves no tip rather than an unset text.
    if (FAILED(info->get_Caption(nullptr, &description)) || !description) return {};
    return description;
}

void CTavBitsUpdateCtrl::OnSize() {
    if (!list_) return;
    const auto widths = controls::update_ColumnWidths(list_->GetClientSize().x);
    for (int column = 0; column < 3; ++column)
        list_->SetColumnWidth(column, widths[size_t(column)]);
}

void CTavBitsUpdateCtrl::OnUpdate() {
    if (!list_) return;
    // Starting at -1 searches from the top. A result of -1 means that nothing is selected, and
    // then the first row is updated, if there is one.
    const long selected = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected >= 0) {
        Update(static_cast<int>(selected));
    } else if (list_->GetItemCount() > 0) {
        Update(0);
    }
}

void CTavBitsUpdateCtrl::OnActivateUpdate(long row) {
    Update(static_cast<int>(row));
}
