/*
 * Shows menus with translated labels and wraps a menu as COM objects that can be listed, queried
 * and run. CMenuCommands owns a menu and is the target of its items: get_Items makes a
 * CMenuItemObject for each position of the first popup, execute goes through OnCommand to the
 * window as WM_COMMAND, and get_State goes through OnCommandUI to the window's command route. Each
 * item holds a reference on its target, which keeps the wrapped menu alive as long as the item.
 * Menus loaded here from a resource pass through prepare_Menu first, because the items read their
 * labels straight from the menu.
 */
#include "TavDlgX/menus/MenuObjects.h"

#include <cstdio>
#include <vector>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/menus/CommandIcon.h"
#include "appcontext/CAppContext.h"
#include "model/ICommandItem.h"
#include "model/ICommandItems.h"
#include "model/ICommandTarget.h"
#include "model/IEnumCommandItems.h"
#include "model/IEnumObjectInfo.h"
#include "model/IIconSource.h"
#include "model/IObjectSequence.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/enum.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "streams/stringable.h"

namespace tavdlgx {

namespace {

constexpr UINT kCommandMessage = 0x0111;  // WM_COMMAND

// Without a line break find_first_of gives npos and substr returns the whole text; "Open\nOpens a
// file" gives "Open".
std::u16string first_Line(const std::u16string& text) {
    return text.substr(0, text.find_first_of(u"\r\n"));
}

// The text id a popup's label names as "0x%x"; 0 when it names none.
UINT popup_TextId(const std::u16string& label) {
    std::string narrow;
    for (char16_t c : label) {
        if (c > 0x7F) return 0;
        narrow += static_cast<char>(c);
    }
    unsigned id = 0;
    char rest = 0;
    // The extra %c catches trailing characters. "0x1F2" fills one field and gives 498, while
    // "0x1F2 x" fills two and gives 0, so an ordinary label that merely begins like a number is
    // not taken for an id.
    return std::sscanf(narrow.c_str(), "0x%x%c", &id, &rest) == 1 ? id : 0;
}

// Runs the update handlers of the window's route for the id from the given state: the first stop with a
// handler decides, none leaves the state (no disabling).
void update_Command(HWND window, UINT id, bool& enabled, bool& checked) {
    // A handle without a window object behind it has no route to ask, so both flags go back as
    // they came.
    ui::Window* object = ui::object_Of(window);
    if (!object) return;
    ui::CmdUI state;
    state.id = id;
    state.enabled = enabled;
    state.check = checked ? 1 : 0;
    for (ui::ICommandRoute* stop : object->command_Route())
        if (stop && stop->OnCmdMsg(id, &state)) break;
    enabled = state.enabled;
    checked = state.check != 0;
}

// Asks the application context on each call instead of keeping the handle; null while there is no
// context.
HMODULE library_Module() {
    HMODULE module = nullptr;
    if (CAppContext* context = get_AppContext()) context->get_Module(&module);
    return module;
}

// ---- command items

// The kind text of a menu item's caption.
constexpr UINT kMenuItemKind = 4157;

// The information rows of a popup item: its sub-items, each as IObjectInfo.
class CMenuItemProperties final : public com::ComObject<IObjectSequence> {
public:
    explicit CMenuItemProperties(std::vector<ComPtr<IObjectInfo>> items) : items_(std::move(items)) {}

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IObjectInfo** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // The index counts from one: with three rows, 1 to 3 are valid, while 0 and 4 give E_FAIL
        // with the out pointer already null.
        if (index < 1 || index > static_cast<LONG>(items_.size())) return E_FAIL;
        return items_[static_cast<std::size_t>(index - 1)].CopyTo(item);
    }
    HRESULT get_Enum(IEnumObjectInfo** out) override {
        // The enumerator keeps references of its own.
        std::vector<IObjectInfo*> items;
        items.reserve(items_.size());
        for (const ComPtr<IObjectInfo>& item : items_)
            items.push_back(item.Get());
        return com::create_Enumerator(items, out);
    }

private:
    std::vector<ComPtr<IObjectInfo>> items_;
};

// One position of a menu, seen through several interfaces. It stores the menu handle and the
// position, not a copy of the entry, so each call reads the menu as it is at that moment, and
// inserting or removing entries before the position makes the object stand for another entry. The
// handle is borrowed and not destroyed here. The target is held by reference, and when that is a
// CMenuCommands, the reference also keeps the menu from being destroyed.
class CMenuItemObject final : public com::ComObject<ICommandItem, IStringable, ICommandItems, IObjectInfo,
                                                    IIconSource, IDisplayImage> {
public:
    CMenuItemObject(HMENU menu, int position, ICommandTarget* target)
        : menu_(menu), position_(position), target_(target) {}

    HRESULT get_Text(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = nullptr;
        auto label = ui::get_MenuString(menu_, static_cast<UINT>(position_), MF_BYPOSITION);
        if (!label || label->empty()) return E_FAIL;
        // The item keeps its own copy: the text stays valid while the item lives.
        text_ = *label;
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT execute() override {
        if (!target_) return E_FAIL;
        return target_->OnCommand(0, command_Id(), 0);
    }
    HRESULT get_State(LONG* state) override {
        if (!state) return E_POINTER;
        const UINT flags = ui::GetMenuState(menu_, static_cast<UINT>(position_), MF_BYPOSITION);
        if (flags == static_cast<UINT>(-1)) return E_FAIL;
        if (flags & MF_SEPARATOR) {
            *state = 9;
            return S_OK;
        }
        if (flags & MF_POPUP) {
            *state = 1;
            return S_OK;
        }
        BOOL enabled = FALSE, checked = FALSE;
        // Both flags start as FALSE, so an item without a target reports 2. The sum keeps the two
        // states apart: enabled gives 3, checked but disabled 6, enabled and checked 7.
        if (target_) target_->OnCommandUI(command_Id(), &enabled, &checked);
        *state = 2 + (enabled ? 1 : 0) + (checked ? 4 : 0);
        return S_OK;
    }
    HRESULT get_SubItems(ICommandItemList** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        HMENU sub = ui::GetSubMenu(menu_, position_);
        // The sub-items get the same target, so commands at any depth take the same route. An
        // entry that opens no popup answers E_INVALIDARG.
        return sub ? get_MenuItems(out, sub, target_.Get()) : E_INVALIDARG;
    }
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }
    HRESULT get_Items(ICommandItemList** out) override { return get_SubItems(out); }

    // IObjectInfo: the item itself, its kind and label, its sub-items.
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    // Either pointer may be null to skip that half. The kind is written before the label is read,
    // so an entry without a label returns a failure code with its kind already filled in.
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) {
            kind_ = text::view(load_String(kMenuItemKind));
            *kind = kind_.c_str();
        }
        if (text) {
            const HRESULT hr = get_Text(text);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource: the command's image as a shared icon (what the display image draws), null and E_FAIL
    // without one.
    HRESULT get_Icon(HICON* icon) override {
        if (!icon) return E_POINTER;
        *icon = command_Id() ? command_Icon(command_Id()) : nullptr;
        return *icon ? S_OK : E_FAIL;
    }
    // Succeeds with 0 for an entry that has no command, such as a popup, so the id tells whether
    // there is an icon, not the result.
    HRESULT get_IconId(LONG* id) override {
        if (!id) return E_POINTER;
        *id = static_cast<LONG>(command_Id());
        return S_OK;
    }

    // IDisplayImage: the command's image of the menus. Empty without a command id.
    HRESULT is_Empty() override { return command_Id() ? S_FALSE : S_OK; }
    HRESULT get_Path(BSTR* path) override { return label_Of(path); }
    HRESULT get_FileName(BSTR* name) override { return label_Of(name); }
    HRESULT get_Size(int* width, int* height) override {
        if (!width || !height) return E_POINTER;
        *width = *height = kMenuImageSize;
        return S_OK;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    // Draws the image at the rectangle's top left corner, in its own size.
    HRESULT draw(HDC dc, const RECT* bounds) override {
        if (!dc || !bounds) return E_POINTER;
        HICON icon = command_Id() ? command_Icon(command_Id()) : nullptr;
        if (!icon) return E_FAIL;
        const BOOL drawn = DrawIconEx(dc, bounds->left, bounds->top, icon, kMenuImageSize, kMenuImageSize, 0,
                                      nullptr, DI_NORMAL);
        return drawn ? S_OK : E_FAIL;
    }
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    // No pixel rows of its own: the image lives in the menus' image list.
    HRESULT get_Data(void** rows) override {
        if (rows) *rows = nullptr;
        return E_FAIL;
    }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }

private:
    UINT command_Id() const {
        const UINT id = ui::GetMenuItemID(menu_, position_);
        // GetMenuItemID gives -1 for a popup. Folding it into 0 lets the callers treat popups and
        // entries without an id with one test.
        return id == static_cast<UINT>(-1) ? 0 : id;
    }
    // The label as the object's kept text (no BSTR to free).
    HRESULT label_Of(BSTR* out) {
        if (!out) return E_POINTER;
        const char16_t* text = nullptr;
        const HRESULT hr = get_Text(&text);
        *out = SUCCEEDED(hr) ? const_cast<BSTR>(text) : nullptr;
        return hr;
    }

    HMENU menu_;
    int position_;
    ComPtr<ICommandTarget> target_;
    // Refilled by each successful get_Text, which get_String, get_Caption, get_Path and
    // get_FileName also go through.
    std::u16string text_;
    std::u16string kind_;
};

// Owns one reference on each item. The constructor takes over references the caller already holds
// and adds none, and the destructor releases them. Copying is disabled because two lists would
// then release the same references.
class CMenuItemList final : public com::ComObject<ICommandItemList> {
public:
    explicit CMenuItemList(std::vector<ICommandItem*> items) : items_(std::move(items)) {}
    ~CMenuItemList() override {
        for (ICommandItem* item : items_)
            item->Release();
    }
    CMenuItemList(const CMenuItemList&) = delete;
    CMenuItemList& operator=(const CMenuItemList&) = delete;

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, ICommandItem** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > static_cast<LONG>(items_.size())) return E_FAIL;
        *item = items_[static_cast<std::size_t>(index - 1)];
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumCommandItems** out) override { return com::create_Enumerator(items_, out); }

private:
    std::vector<ICommandItem*> items_;  // one reference each
};

// Gives the direct sub-items as information rows. Only one level is built; a deeper popup builds
// its own rows when its get_Properties is called. An entry without a popup passes on the failure
// of get_SubItems.
HRESULT CMenuItemObject::get_Properties(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<ICommandItemList> sub;
    const HRESULT hr = get_SubItems(&sub);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    if (FAILED(sub->get_Count(&count))) return E_FAIL;
    std::vector<ComPtr<IObjectInfo>> infos;
    infos.reserve(static_cast<std::size_t>(count));
    // Runs from 1 up to and including count, as get_Item counts from one. A sub-item that does not
    // offer IObjectInfo is left out, so there may be fewer rows than sub-items.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<ICommandItem> item;
        ComPtr<IObjectInfo> info;
        if (SUCCEEDED(sub->get_Item(i, &item)) &&
            SUCCEEDED(item->QueryInterface(IID_IObjectInfo, com::void_pp(&info))) && info)
            infos.push_back(std::move(info));
    }
    ComPtr<CMenuItemProperties> properties = com::make_object<CMenuItemProperties>(std::move(infos));
    *out = static_cast<IObjectSequence*>(properties.Detach());
    return S_OK;
}

// ---- the menu-commands object

class CMenuCommands final : public com::ComObject<ICommandTarget, ICommandItems, IStringable> {
public:
    // Takes over the menu, which the destructor destroys. The window is only a handle and may be
    // gone before this object is.
    CMenuCommands(HMENU menu, HWND window, std::u16string title)
        : menu_(menu), window_(window), title_(std::move(title)) {}
    ~CMenuCommands() override {
        if (menu_) ui::DestroyMenu(menu_);
    }
    CMenuCommands(const CMenuCommands&) = delete;
    CMenuCommands& operator=(const CMenuCommands&) = delete;

    HRESULT OnCommand(UINT, WPARAM id, LPARAM extra) override {
        // The items can outlive the window, so the handle is tested on each command. The window's
        // own answer is dropped: S_OK says that the message was sent, not that a handler took it.
        if (!ui::IsWindow(window_)) return E_INVALIDARG;
        ui::SendMessage(window_, kCommandMessage, id, extra);
        return S_OK;
    }
    HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) override {
        if (!enabled || !checked) return E_POINTER;
        // The caller's values are the starting state, and they come back unchanged when no handler
        // on the route answers.
        bool on = *enabled != FALSE, check = *checked != FALSE;
        update_Command(window_, id, on, check);
        *enabled = on;
        *checked = check;
        return S_OK;
    }
    HRESULT get_Items(ICommandItemList** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The commands hang under the first entry of the menu, the same popup that the track
        // functions show; other top-level entries are not listed. Passing this object as target
        // gives each item a reference on the owner of the menu.
        HMENU popup = ui::GetSubMenu(menu_, 0);
        return popup ? get_MenuItems(out, popup, this) : E_INVALIDARG;
    }
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = title_.c_str();
        return S_OK;
    }

private:
    HMENU menu_;
    HWND window_;
    std::u16string title_;
};

}  // namespace

const MenuTexts& library_Texts() {
    // Built once, on the first call, and then shared. A null text becomes an empty string, which
    // prepare_Menu takes as a reason to leave the label alone.
    static const MenuTexts texts = [](UINT id) {
        LPCWSTR text = load_String(id);
        return std::u16string(text ? text : u"");
    };
    return texts;
}

void prepare_Menu(HMENU menu, int depth, const MenuTexts& texts) {
    const int count = ui::GetMenuItemCount(menu);
    for (int pos = count - 1; pos >= 0; --pos) {
        UINT textId = ui::GetMenuItemID(menu, pos);
        HMENU sub = ui::GetSubMenu(menu, pos);
        if (sub) {
            // The popup's contents are relabelled first, then its own label is read as a text id,
            // as a popup has no command id. Once the label is replaced by a plain text it names no
            // id any more, so a second run leaves the popup as it is.
            prepare_Menu(sub, depth + 1, texts);
            textId =
                popup_TextId(ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION).value_or(u""));
        }
        // Skips separators and other entries with id 0, and popups whose label names no text.
        if (textId == 0 || textId == static_cast<UINT>(-1)) continue;
        const std::u16string label = first_Line(texts ? texts(textId) : std::u16string());
        if (label.empty()) continue;
        // ModifyMenuW replaces the whole entry, so its flags are read here and passed back to keep
        // a check mark or grey state. For a popup GetMenuState puts the number of sub-items in the
        // high byte: one with three entries gives 0x0310. The mask with 0xFF drops that 3, which
        // would otherwise be read as further flags, and MF_POPUP is then set explicitly.
        const UINT flags = ui::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        if (sub)
            ui::ModifyMenuW(menu, static_cast<UINT>(pos),
                            MF_BYPOSITION | MF_POPUP | (flags & 0xFF & ~MF_POPUP),
                            reinterpret_cast<UINT_PTR>(sub), label.c_str());
        else
            ui::ModifyMenuW(menu, static_cast<UINT>(pos), MF_BYPOSITION | (flags & ~MF_POPUP), textId,
                            label.c_str());
    }
}

// Shows the labels as they stand and leaves the menu to the caller. S_OK also covers a menu with
// no first popup and one closed without a choice.
HRESULT track_ContextMenu(HMENU menu, POINT at, HWND owner) {
    if (!ui::IsMenu(menu)) return E_FAIL;
    HMENU popup = ui::GetSubMenu(menu, 0);
    if (popup) ui::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
    return S_OK;
}

HRESULT track_OwnerDrawMenu(HMENU menu, POINT at, HWND owner) {
    if (!ui::IsMenu(menu)) return E_FAIL;
    // This changes the caller's menu itself, with the library's texts, so the new labels remain
    // after the popup has closed.
    prepare_Menu(menu);
    HMENU popup = ui::GetSubMenu(menu, 0);
    if (popup) ui::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
    return S_OK;
}

HRESULT track_MenuResource(UINT menuId, POINT at, HWND owner) {
    HMENU menu = ui::LoadMenu(library_Module(), menuId);
    if (!menu) return E_FAIL;
    // The result is held until the menu is destroyed, so the loaded menu is released on failure as
    // well.
    const HRESULT hr = track_OwnerDrawMenu(menu, at, owner);
    ui::DestroyMenu(menu);
    return hr;
}

void update_MenuUI(HMENU menu, HWND target) {
    const int count = ui::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        // A popup is only descended into; its own enabled and checked state is not touched.
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            update_MenuUI(sub, target);
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        const UINT flags = ui::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        // The item's present state is what the handlers start from. A grey, checked item gives
        // enabled false and checked true; if no handler answers, the two calls below write just
        // that back.
        bool enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0, checked = (flags & MF_CHECKED) != 0;
        update_Command(target, id, enabled, checked);
        ui::EnableMenuItem(menu, static_cast<UINT>(pos), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
        ui::CheckMenuItem(menu, static_cast<UINT>(pos),
                          MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

HRESULT create_CommandItemList(ICommandItemList** out, const std::vector<ICommandItem*>& items) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<ICommandItem*> kept;
    kept.reserve(items.size());
    // Null entries are dropped, so the list can be shorter than the input: {a, null, b} gives a
    // count of 2.
    for (ICommandItem* item : items)
        if (item) kept.push_back(item);
    // These references are for the list, which releases one for each item when it goes; the
    // caller's own stay with the caller.
    for (ICommandItem* item : kept)
        item->AddRef();
    const HRESULT hr = com::create_object<CMenuItemList>(out, std::move(kept));
    // A list that could not be made took no item.
    if (FAILED(hr))
        for (ICommandItem* item : kept)
            item->Release();
    return hr;
}

HRESULT get_MenuItems(ICommandItemList** out, HMENU menu, ICommandTarget* target) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A null menu and a failed count both come out negative and are refused. A popup with no
    // entries gives 0 and so an empty list, not an error.
    const int count = menu ? ui::GetMenuItemCount(menu) : -1;
    if (count < 0) return E_INVALIDARG;
    std::vector<ICommandItem*> items;
    items.reserve(static_cast<std::size_t>(count));
    // Separators get an object too, so list index and menu position stay in step: item 1 is
    // position 0. Detach leaves one reference on each object for the list to take over.
    for (int pos = 0; pos < count; ++pos)
        items.push_back(
            static_cast<ICommandItem*>(com::make_object<CMenuItemObject>(menu, pos, target).Detach()));
    return com::create_object<CMenuItemList>(out, std::move(items));
}

HRESULT create_MenuCommandsFor(IUnknown** out, const char16_t* title, HMENU menu, HWND window) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The menu changes hands only after this test. When E_INVALIDARG is returned the handle still
    // belongs to the caller; on success the caller must not destroy it.
    if (!ui::IsMenu(menu)) return E_INVALIDARG;
    auto commands = com::make_object<CMenuCommands>(menu, window, title ? title : u"");
    *out = static_cast<ICommandItems*>(commands.Detach());
    return S_OK;
}

HRESULT create_MenuCommands(IUnknown** out, const char16_t* title, UINT menuId, HWND window,
                            const MenuTexts& texts) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HMENU menu = ui::LoadMenu(library_Module(), menuId);
    if (!menu) return E_INVALIDARG;
    // Done before wrapping, so the first get_Text of an item already finds the translated label.
    // On success the loaded menu belongs to the object, so it is not destroyed here.
    prepare_Menu(menu, 0, texts);
    return create_MenuCommandsFor(out, title, menu, window);
}

void register_CommandImages() {
    register_CommandImages({8942, 9030, 9041, 9051, 9048, 9060, 9075, 9047, 9076, 9099});
}

void register_CommandImages(std::initializer_list<int> toolbarIds) {
    const HMODULE module = library_Module();
    for (int id : toolbarIds)
        ui::CommandImages::instance().add_Toolbar(module, id);
}

void register_CommandImages(std::initializer_list<std::pair<int, int>> iconCommands) {
    const HMODULE module = library_Module();
    // Each pair gives the icon first and the command second; both are plain ints, so swapped
    // values would compile. An icon that cannot be loaded registers nothing, and command_Icon then
    // goes on looking for an image of that command on each request.
    for (const auto& [icon, command] : iconCommands) {
        const wxBitmapBundle image = ui::LoadIcon(module, icon, 16);
        if (image.IsOk()) ui::CommandImages::instance().add(command, image);
    }
}

}  // namespace tavdlgx

HRESULT NewMenuObjectW(IUnknown** out, const char16_t* title, HMENU menu, HWND window) {
    return tavdlgx::create_MenuCommandsFor(out, title, menu, window);
}
