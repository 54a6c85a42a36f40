/*
 * Builds wx menus and menu bars from menu models and keeps them in step. Building recurses from an
 * item to its sub-menu, and each menu built leaves a follower with its model, so a later change
 * reaches it at whatever depth it sits. An item has the same position in a wx menu as in the
 * model, while a bar shows popups only and needs its positions converted. The followers share the
 * key table, which they need again for new labels.
 */
#include "platform/ui/menus/WxMenus.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/menus/AccelTable.h"
#include "platform/ui/menus/MenuModel.h"
#include "platform/ui/menus/Menus.h"

namespace ui {

namespace {

using Keys = std::shared_ptr<const AccelTable>;

enum class Kind { separator, popup, check, normal };

Kind kind_Of(const MenuEntry& entry) {
    if (entry.is_Separator()) return Kind::separator;
    if (entry.is_Popup()) return Kind::popup;
    // wx checks only check items; an item becomes one while it is checked.
    return entry.is_Checked() ? Kind::check : Kind::normal;
}

wxMenuItem* make_Item(wxMenu* parent, const MenuEntry& entry, const Keys& keys) {
    switch (kind_Of(entry)) {
        case Kind::separator:
            return new wxMenuItem(parent, wxID_SEPARATOR, wxString(), wxString(), wxITEM_SEPARATOR);
        case Kind::popup: {
            wxMenu* sub = build_Menu(entry.sub, keys);
            if (!sub) sub = new wxMenu;  // a sub-menu destroyed behind the item's back
            return new wxMenuItem(parent, wxID_ANY, menu_Label(entry, nullptr), wxString(), wxITEM_NORMAL,
                                  sub);
        }
        case Kind::check:
        case Kind::normal:
            break;
    }
    auto* item =
        new wxMenuItem(parent, WxIds::to_Wx(static_cast<int>(entry.id)), menu_Label(entry, keys.get()),
                       wxString(), kind_Of(entry) == Kind::check ? wxITEM_CHECK : wxITEM_NORMAL);
    // GTK takes an item's image only before the item joins its menu.
    const wxBitmapBundle image = CommandImages::instance().find(static_cast<int>(entry.id));
    if (image.IsOk()) item->SetBitmap(image);
    return item;
}

void apply_State(wxMenuItem* item, const MenuEntry& entry) {
    if (entry.is_Separator()) return;
    item->Enable(entry.is_Enabled());
    if (item->IsCheckable()) item->Check(entry.is_Checked());
}

void insert_Item(wxMenu* menu, int pos, const MenuEntry& entry, const Keys& keys) {
    wxMenuItem* item = menu->Insert(static_cast<size_t>(pos), make_Item(menu, entry, keys));
    apply_State(item, entry);
}

// Repeats a model's changes in one wx menu without owning it. Once that menu is deleted the weak
// reference turns null and alive() says so.
class MenuFollower : public MenuMirror {
public:
    MenuFollower(wxMenu* menu, const MenuModel& model, Keys keys)
        : menu_(menu), model_(model), keys_(std::move(keys)) {}

    bool alive() const override { return menu_.get() != nullptr; }

    void inserted(int pos) override { insert_Item(menu_.get(), pos, model_.at(pos), keys_); }

    void removed(int pos, const MenuEntry&) override {
        // Destroy also deletes the wx sub-menu of a popup item, so the follower of that sub-menu
        // goes dead too.
        menu_->Destroy(menu_->FindItemByPosition(static_cast<size_t>(pos)));
    }

    void changed(int pos, const MenuEntry& old) override {
        const MenuEntry& entry = model_.at(pos);
        wxMenuItem* item = menu_->FindItemByPosition(static_cast<size_t>(pos));
        // Kind, id and sub-menu are set only when a wx item is made, so a change in one of them
        // needs a new item at the same position. Checking a plain item is such a case, as its kind
        // goes from normal to check; graying it updates the item in place.
        const bool same = kind_Of(old) == kind_Of(entry) && old.id == entry.id && old.sub == entry.sub;
        if (!same) {
            menu_->Destroy(item);
            insert_Item(menu_.get(), pos, entry, keys_);
            return;
        }
        if (!entry.is_Separator())
            item->SetItemLabel(menu_Label(entry, entry.is_Popup() ? nullptr : keys_.get()));
        apply_State(item, entry);
    }

private:
    wxWeakRef<wxMenu> menu_;
    // The model owns this follower, so the reference holds for as long as the follower lives.
    const MenuModel& model_;
    Keys keys_;
};

// A bar holds the popups of its menu only: a popup's place in the bar counts the popups before it.
int bar_Index(const MenuModel& model, int pos) {
    // With a popup, a command and a popup, position 2 gives index 1. Only entries before pos are
    // read, so the result is the same before and after the entry at pos is removed or replaced.
    int index = 0;
    for (int i = 0; i < pos; ++i)
        if (model.at(i).is_Popup()) ++index;
    return index;
}

void insert_Popup(wxMenuBar* bar, int index, const MenuEntry& entry, const Keys& keys) {
    wxMenu* sub = build_Menu(entry.sub, keys);
    bar->Insert(static_cast<size_t>(index), sub ? sub : new wxMenu, menu_Label(entry, nullptr));
    if (!entry.is_Enabled()) bar->EnableTop(static_cast<size_t>(index), false);
}

class BarFollower : public MenuMirror {
public:
    BarFollower(wxMenuBar* bar, const MenuModel& model, Keys keys)
        : bar_(bar), model_(model), keys_(std::move(keys)) {}

    bool alive() const override { return bar_.get() != nullptr; }

    void inserted(int pos) override {
        if (model_.at(pos).is_Popup())
            insert_Popup(bar_.get(), bar_Index(model_, pos), model_.at(pos), keys_);
    }

    void removed(int pos, const MenuEntry& old) override {
        // Remove only detaches the menu and hands it back, so it has to be deleted here.
        if (old.is_Popup()) delete bar_->Remove(static_cast<size_t>(bar_Index(model_, pos)));
    }

    void changed(int pos, const MenuEntry& old) override {
        const MenuEntry& entry = model_.at(pos);
        const auto index = static_cast<size_t>(bar_Index(model_, pos));
        if (old.is_Popup() && entry.is_Popup() && old.sub == entry.sub) {
            bar_->SetMenuLabel(index, menu_Label(entry, nullptr));
            bar_->EnableTop(index, entry.is_Enabled());
            return;
        }
        // A popup that became a command is only taken out, a command that became a popup is only
        // put in, and a popup with another sub-menu goes through both steps. Between two commands
        // the bar stays untouched.
        if (old.is_Popup()) delete bar_->Remove(index);
        if (entry.is_Popup()) insert_Popup(bar_.get(), static_cast<int>(index), entry, keys_);
    }

private:
    wxWeakRef<wxMenuBar> bar_;
    const MenuModel& model_;
    Keys keys_;
};

}  // namespace

wxString menu_Label(const MenuEntry& entry, const AccelTable* keys) {
    const std::u16string_view text = entry.text;
    // Without a tab, find gives npos and the whole text is kept. "&Neu\tStrg+N" is cut to "&Neu",
    // and with a table key written as Ctrl+N the label ends up as "&Neu\tCtrl+N".
    wxString label = to_Wx(text.substr(0, text.find(u'\t')));
    if (label.empty()) label = " ";
    if (keys && !entry.is_Popup()) {
        const wxString key = keys->key_Label(entry.id);
        if (!key.empty()) label << '\t' << key;
    }
    return label;
}

wxMenu* build_Menu(HMENU menu, Keys keys) {
    MenuModel* model = model_Of(menu);
    if (!model) return nullptr;
    auto* built = new wxMenu;
    for (int pos = 0; pos < model->count(); ++pos)
        insert_Item(built, pos, model->at(pos), keys);
    // Added once the items are in. Each build adds its own follower, so several wx menus can
    // follow one model.
    model->add_Mirror(std::make_unique<MenuFollower>(built, *model, keys));
    return built;
}

wxMenuBar* build_MenuBar(HMENU menu, Keys keys) {
    MenuModel* model = model_Of(menu);
    if (!model) return nullptr;
    auto* bar = new wxMenuBar;
    for (int pos = 0; pos < model->count(); ++pos)
        if (model->at(pos).is_Popup()) insert_Popup(bar, bar_Index(*model, pos), model->at(pos), keys);
    model->add_Mirror(std::make_unique<BarFollower>(bar, *model, keys));
    return bar;
}

BOOL set_FrameMenu(wxFrame* frame, HMENU menu, Keys keys) {
    wxMenuBar* bar = frame ? build_MenuBar(menu, keys) : nullptr;
    if (!bar) return FALSE;
    frame->SetMenuBar(bar);
    // wx handles the keys in the item labels itself, so the frame's table takes only the others.
    // Without a key table the frame's accelerators are cleared.
    frame->SetAcceleratorTable(keys ? keys->frame_Keys(menu) : wxNullAcceleratorTable);
    return TRUE;
}

}  // namespace ui
