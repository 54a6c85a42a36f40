// The list of program updates the remote update manager found: title, new and installed version of each,
// its description as the row's info tip; a double click or the update button starts the row's update.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "TavControls/LayoutCtrl.h"
#include "TavControls/SmallControls.h"
#include "model/IRemoteVersionManager.h"
#include "platform/com/ComPtr.h"

class wxListCtrl;
class wxListEvent;

namespace ui {
class ItemTips;
}

namespace controls {
inline constexpr int kUpdateListId = 101, kUpdateButtonId = 102;
// The list's column widths at a client width: three fifths for the title, a fifth for each version.
TAV_EXPORT std::array<int, 3> update_ColumnWidths(int clientWidth);
}  // namespace controls

class TAV_EXPORT CTavBitsUpdateCtrl : public CLayoutCtrl {
    TAV_DECLARE_DYNAMIC(CTavBitsUpdateCtrl)
public:
    CTavBitsUpdateCtrl();
    ~CTavBitsUpdateCtrl() override;

    // False, and nothing else done, when the window cannot be made.
    bool Create(IRemoteVersionManager* manager, wxWindow* parent, DWORD id, DWORD style);
    // Refills the list from the manager's updates; the first row selected.
    HRESULT InitList(IRemoteVersionManager* manager);
    // Appends a row; an update without IObjectInfo gets none. A failing read stops with its code (rows
    // before stay).
    HRESULT InsertUpdate(IRemoteVersionUpdate* update);
    // "6.1", "6.1(12)", "6.1(12) - BETA"; "--" for a version that cannot be read.
    static std::u16string& FormatVersion(std::u16string& text, IRemoteVersion* version);
    void Update(IRemoteVersionUpdate* update);
    void Update(int row);
    void OnUpdateCtrl(bool enable);
    // The button is enabled exactly when one row is selected.
    void OnUpdateCtrl();

    // The description of the row's update; empty when it has none (or its caption fails).
    std::u16string get_InfoTip(long row) const;
    wxListCtrl* get_List() const { return list_; }
    CTavImageButton& get_Button() { return button_; }
    int get_HeldCount() const { return static_cast<int>(held_.size()); }

protected:
    void OnSize();
    void OnUpdate();
    void OnActivateUpdate(long row);

private:
    IRemoteVersionUpdate* update_At(long row) const;

    CTavTextLine heading_;
    wxListCtrl* list_ = nullptr;
    CTavWnd listWindow_;
    CTavImageButton button_;
    ComPtr<IRemoteVersionManager> manager_;
    std::vector<ComPtr<IRemoteVersionUpdate>> held_;
    std::unique_ptr<ui::ItemTips> tips_;
    // This object for the list's handlers, null once it is gone.
    std::shared_ptr<CTavBitsUpdateCtrl*> self_ = std::make_shared<CTavBitsUpdateCtrl*>(this);
};
