// Dialog templates by module and id, and templates made at run time.
#include "platform/resources/dialogs.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "platform/resources/registry.h"

namespace ui {

// Gives the style a control starts with when its item names none; style_Of merges the item's own
// bits into it.
DWORD base_Style(Ctl kind) {
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case Ctl::Button:
            return child | WS_TABSTOP | BS_PUSHBUTTON;
        case Ctl::DefButton:
            return child | WS_TABSTOP | BS_DEFPUSHBUTTON;
        case Ctl::Check:
            return child | WS_TABSTOP | BS_AUTOCHECKBOX;
        case Ctl::Radio:
            return child | BS_AUTORADIOBUTTON;
        case Ctl::Group:
            return child | BS_GROUPBOX;
        case Ctl::Static:
            return child | SS_LEFT;
        case Ctl::Icon:
            return child | SS_ICON;
        case Ctl::Edit:
            return child | WS_TABSTOP | WS_BORDER | ES_LEFT;
        case Ctl::Combo:
            return child | WS_TABSTOP | CBS_DROPDOWN;
        case Ctl::ComboList:
            return child | WS_TABSTOP | CBS_DROPDOWNLIST;
        case Ctl::ListBox:
            return child | WS_TABSTOP | WS_BORDER | LBS_NOTIFY;
        case Ctl::ListView:
        case Ctl::TreeView:
        case Ctl::Tab:
        case Ctl::Slider:
        case Ctl::RichEdit:
            return child | WS_TABSTOP;
        case Ctl::Spin:
        case Ctl::Progress:
        case Ctl::Custom:
        case Ctl::Control:
            return child;
    }
    return child;
}

namespace {

// The bits that hold a control's type (one value, not flags) in its kind's style word.
DWORD type_Mask(Ctl kind) {
    // Must cover the type bits that base_Style sets for a kind. Where it is 0, style_Of simply
    // combines the item's style with the base.
    switch (kind) {
        case Ctl::Button:
        case Ctl::DefButton:
        case Ctl::Check:
        case Ctl::Radio:
        case Ctl::Group:
            return BS_TYPEMASK;
        case Ctl::Static:
        case Ctl::Icon:
            return SS_TYPEMASK;
        case Ctl::Combo:
        case Ctl::ComboList:
            // CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3, so the types share these two bits and
            // cannot be combined as flags.
            return 0x3;
        case Ctl::ListView:
            return LVS_TYPEMASK;
        default:
            return 0;
    }
}

}  // namespace

DWORD style_Of(const Item& item) {
    const DWORD base = base_Style(item.kind);
    const DWORD mask = type_Mask(item.kind);
    // A type the item names replaces its kind's (a check box made BS_AUTO3STATE).
    const DWORD type = (item.style & mask) ? (item.style & mask) : (base & mask);
    // Both types are cleared before one is put back. Combining BS_AUTOCHECKBOX (3) with
    // BS_AUTO3STATE (6) would give 7, a group box. An item whose type bits are 0 keeps its kind's
    // type, so SS_LEFT cannot replace SS_ICON.
    const DWORD style = ((base | item.style) & ~mask) | type;
    // Applied last, so hidden wins even when the item's style contains WS_VISIBLE.
    return item.hidden ? style & ~WS_VISIBLE : style;
}

RuntimeTemplate::RuntimeTemplate(int id, SizeDlu size, DWORD style, DWORD ex, std::u16string_view caption,
                                 std::u16string_view face, int pt)
    : view_{id, size, style, ex, {}, {}, pt, {}, {}} {
    // The view starts with empty texts and is then pointed at kept copies, so the caller's strings
    // may go away after construction.
    view_.caption = keep(caption);
    view_.face = keep(face);
}

std::u16string_view RuntimeTemplate::keep(std::u16string_view text) {
    // The returned view points into the stored string, so texts_ must not move its elements as it
    // grows: a short string's characters lie inside the string object.
    return texts_.emplace_back(text);
}

void RuntimeTemplate::add(const Item& item) {
    // Copies the item, then redirects its text, class and clsid to storage owned here. A null
    // clsid stays null.
    Item copy = item;
    copy.text = keep(item.text);
    copy.cls = keep(item.cls);
    if (item.clsid) copy.clsid = &clsids_.emplace_back(*item.clsid);
    items_.push_back(copy);
    refresh();
}

void RuntimeTemplate::add_Init(const DlgInit& init) {
    init_.push_back({init.id, init.message, keep(init.text)});
    refresh();
}

void RuntimeTemplate::set_Size(SizeDlu size) {
    view_.size = size;
}

// Has to follow each change to items_ or init_, or view_ would still describe the lists as they
// were before.
void RuntimeTemplate::refresh() {
    view_.items = items_;
    view_.init = init_;
}

}  // namespace ui

namespace res {
namespace {

// Lookups share the mutex, registrations take it alone. The lists hold bare pointers, so a
// template must outlive its registration.
struct DialogRegistry {
    std::shared_mutex mutex;
    // In registration order.
    std::map<HMODULE, std::vector<const ui::DialogTemplate*>> modules;
};

// Never destroyed: modules unregister during exit.
DialogRegistry& dialogs() {
    static auto* instance = new DialogRegistry;
    return *instance;
}

}  // namespace

CDialogRegistration::CDialogRegistration(const ui::DialogTemplate& dialog)
    : CDialogRegistration(module_Of(this), dialog) {}

// The handle is resolved here just as in the lookups, so both sides use the same map key.
CDialogRegistration::CDialogRegistration(HMODULE module, const ui::DialogTemplate& dialog)
    : module_(detail::resolve(module)), dialog_(&dialog) {
    auto& reg = dialogs();
    std::unique_lock lock(reg.mutex);
    reg.modules[module_].push_back(dialog_);
}

CDialogRegistration::~CDialogRegistration() {
    auto& reg = dialogs();
    std::unique_lock lock(reg.mutex);
    auto it = reg.modules.find(module_);
    if (it == reg.modules.end()) return;
    auto& list = it->second;
    // Searches from the back to remove the latest entry for this template. A reverse iterator's
    // base is one element further on, so next is needed to erase the one found.
    if (auto found = std::find(list.rbegin(), list.rend(), dialog_); found != list.rend())
        list.erase(std::next(found).base());
    // Empty lists are dropped, so dialog_Modules names only modules that have dialogs.
    if (list.empty()) reg.modules.erase(it);
}

const ui::DialogTemplate* find_Dialog(HMODULE module, int id) {
    auto& reg = dialogs();
    std::shared_lock lock(reg.mutex);
    auto it = reg.modules.find(detail::resolve(module));
    if (it == reg.modules.end()) return nullptr;
    // Goes backwards, so the latest registration of an id wins; once it is gone, the earlier one
    // is found again.
    for (auto found = it->second.rbegin(); found != it->second.rend(); ++found)
        if ((*found)->id == id) return *found;
    return nullptr;
}

std::vector<const ui::DialogTemplate*> list_Dialogs(HMODULE module) {
    auto& reg = dialogs();
    std::shared_lock lock(reg.mutex);
    auto it = reg.modules.find(detail::resolve(module));
    if (it == reg.modules.end()) return {};
    // Sorts a copy, since the registration order has to survive for find_Dialog and a shared lock
    // allows no changes. Duplicate ids are all listed, with the one find_Dialog returns last among
    // them.
    auto list = it->second;
    std::stable_sort(list.begin(), list.end(),
                     [](const ui::DialogTemplate* a, const ui::DialogTemplate* b) { return a->id < b->id; });
    return list;
}

std::vector<HMODULE> dialog_Modules() {
    auto& reg = dialogs();
    std::shared_lock lock(reg.mutex);
    std::vector<HMODULE> out;
    for (const auto& [module, list] : reg.modules)
        out.push_back(module);
    return out;
}

}  // namespace res
