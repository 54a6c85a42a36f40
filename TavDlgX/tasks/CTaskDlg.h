// The task pane: a command list shown as groups of tasks; a sub-menu becomes a group of its own after the
// groups before it, and clicking a task runs its command. The lists come from the objects the pane is
// attached to (their menus as they send them to their menu listeners) or are given to it directly; with
// nothing to show, the first paint shows a small default menu (About and Help).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/ICollectionSource.h"
#include "model/ICommandItem.h"
#include "model/ICommandItems.h"
#include "model/IMenuSink.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

namespace common {
struct IAdviseList;
}
namespace ui {
class TaskPane;
}

inline constexpr UINT kTaskTemplate = 8907;

class CTaskDlg : public CEditDlg {
public:
    static constexpr int kPane = 8701;
    static constexpr UINT kDefaultMenu = 8206, kDefaultCaption = 4508;
    static constexpr UINT kAbout = ui::commands::kAppAbout, kHelp = ui::commands::kHelp;
    // Item flags of a command item.
    static constexpr LONG kEnabled = 1, kCommand = 2, kChecked = 4, kSeparator = 8;

    explicit CTaskDlg(IUnknown* context);
    ~CTaskDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CTaskDlg"; }
    // A command list in the object is shown; otherwise the pane listens to the menus of object and other.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Clears the pane after the base's reset.
    HRESULT reset() override;

    // The menu broadcast: shown when the window exists, is enabled and visible; else ignored (S_OK).
    HRESULT on_MenuList(IUnknown* list);

    HRESULT fill_Group(int group, ICommandItems* list);
    HRESULT add_Group(ICommandItems* list);
    HRESULT show_MenuResource(UINT textId, UINT menuId);
    HRESULT add_SubGroup(ICommandItem* item);
    HRESULT add_Item(int group, ICommandItem* item);
    HRESULT run_Item(ICommandItem* item);
    HRESULT show_Commands(IUnknown* list);
    HRESULT show_Default() { return show_MenuResource(kDefaultCaption, kDefaultMenu); }

    ui::TaskPane* pane() const { return pane_; }
    bool is_Shown() const { return shown_; }
    const std::vector<ComPtr<ICommandItem>>& shown_Items() const { return shownItems_; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CMenuSinkFace final : public com::MemberFace<IMenuSink> {
    public:
        explicit CMenuSinkFace(CTaskDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT on_Menu(IUnknown* menu) override { return owner_->on_MenuList(menu); }

    private:
        CTaskDlg* owner_;
    };
    // The commands shown as tasks.
    class CItemSourceFace final : public com::MemberFace<ICollectionSource> {
    public:
        explicit CItemSourceFace(CTaskDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Collection(IUnknown** out) override;

    private:
        CTaskDlg* owner_;
    };

    // Removes every group and forgets the shown items.
    void clear_Pane();
    void on_TaskClicked(std::uintptr_t index);
    void show_DefaultOnPaint();

    ui::TaskPane* pane_ = nullptr;
    ComPtr<ICommandItems> source_;
    ComPtr<common::IAdviseList> connections_;
    std::vector<ComPtr<ICommandItem>> shownItems_;
    std::unique_ptr<CTavImageList> images_;
    bool shown_ = false;
    bool defaultDue_ = false;
    int busy_ = 0;
    CMenuSinkFace menuSink_{this};
    CItemSourceFace itemSource_{this};
};
