/*
 * Supplies the texts of the user interface in the chosen language from a messages library that it
 * finds on disk. Loading a language empties the text cache, points the general services at that
 * library and passes the module on to the resource layer; lookups by id then fill the cache again.
 * Windows and menus are translated by handing a callback to the platform's translation functions,
 * which fetch each text through get_Text. The general services are used in every load and lookup,
 * so they must outlive this object.
 */
#include "TavBabel/CBabel.h"

#include <array>
#include <filesystem>

#include "TavBabel/Languages.h"
#include "TavBabel/WindowTranslation.h"
#include "general/IGeneral.h"
#include "platform/resources/messages.h"
#include "platform/resources/ui_texts.h"
#include "platform/text/StringRing.h"
#include "platform/text/text.h"
#include "platform/win/env.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kNoId = 65535;
constexpr const char16_t* kMessagesFile = u"messagesU.so";

bool is_File(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(text::to_Utf8(path), error);
}

// Keeps the closing slash: "/opt/a.so" gives "/opt/". Without any slash, npos + 1 wraps to 0 and
// the result is empty, which makes find_MessagesFrom skip this step.
std::u16string folder_Of(const std::u16string& path) {
    return path.substr(0, path.rfind(u'/') + 1);
}

}  // namespace

// Beside this library first: a library loaded "as data" still runs its start-up code here, so a copy
// planted in the current folder must not win.
std::u16string CBabel::find_Messages() {
    char16_t own[4096] = {};
    if (GetModuleFileNameW(win::this_Module(), own, 4096) == 0) return find_MessagesFrom({});
    // The file itself, not a link to it that stands elsewhere.
    std::error_code error;
    const auto real = std::filesystem::canonical(text::to_Utf8(own), error);
    return find_MessagesFrom(folder_Of(error ? std::u16string(own) : text::from_Utf8(real.string())));
}

// Tries the given folder, then the current one, then each entry of PATH, and returns the first
// regular file, or an empty string if there is none.
std::u16string CBabel::find_MessagesFrom(const std::u16string& ownFolder) {
    if (!ownFolder.empty()) {
        std::u16string beside = ownFolder + (ownFolder.ends_with(u'/') ? u"" : u"/") + kMessagesFile;
        if (is_File(beside)) return beside;
    }
    std::error_code error;
    const std::u16string current =
        text::from_Utf8((std::filesystem::current_path(error) / "messagesU.so").string());
    if (!error && is_File(current)) return current;
    const std::u16string path = win::get_Environment(u"PATH").value_or(u"");
    // Empty entries are skipped: "/a::/b" tries "/a" and "/b" only. After the last entry, start is
    // one past the length, which ends the loop.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(u':', start);
        if (end == std::u16string::npos) end = path.size();
        if (end > start) {
            std::u16string candidate = path.substr(start, end - start) + u"/" + kMessagesFile;
            if (is_File(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

CBabel::CBabel(IGeneral& general, FindMessages find) : general_(general), find_(std::move(find)) {
    if (const std::optional<int> stored = babel::read_StoredLanguage()) {
        load_Language(*stored);
        return;
    }
    // A first start follows the desktop's locale and keeps that choice, as a switch does, once its texts
    // are there.
    const int index = babel::desktop_Language();
    if (load_Language(index)) babel::write_StoredLanguage(index);
}

// Takes the module back from the resource layer, which would otherwise go on using it after this
// object is gone.
CBabel::~CBabel() {
    res::forget_UiTexts(uiTexts_);
}

bool CBabel::load_Language(int index) {
    // Held for the whole switch, so a get_Text that misses the cache cannot store a text of the
    // old language after the clearing.
    std::lock_guard guard(textLock_);
    texts_.clear();
    language_ = index;
    const std::u16string file = find_ ? find_() : std::u16string();
    const WORD language = babel::message_Language(index);
    const bool loaded = general_.set_Language(language, file.empty() ? nullptr : file.c_str());
    // The layer's own buttons and checks speak the same language.
    uiTexts_ = loaded ? general_.get_ResourceModule() : nullptr;
    res::set_UiTexts(uiTexts_, language);
    return loaded;
}

LPCWSTR CBabel::get_Text(UINT id) {
    if (id == kNoId) return u"";
    if (const char16_t* cached = texts_.find(id)) return cached;
    std::lock_guard guard(textLock_);
    // Looked up again under the lock, because another thread may have added the text since the
    // first look.
    if (const char16_t* cached = texts_.find(id)) return cached;
    std::u16string text;
    if (HMODULE messages = general_.get_ResourceModule())
        text = res::FormatMessage(messages, id, babel::message_Language(language_), nullptr).value_or(u"");
    // A text that is not found is stored as an empty one, so it is not searched for again until
    // the next language load.
    return texts_.add(id, std::move(text));
}

LPCWSTR CBabel::format_Text(UINT id, const DWORD_PTR* inserts) {
    // The result stands in one of 16 strings per thread that are used in turn, so a caller must
    // copy what it wants to keep. It is not cached by id, since the inserts differ from call to
    // call.
    thread_local text::StringRing<16> ring;
    std::u16string& slot = ring.next();
    slot.clear();
    if (HMODULE messages = general_.get_ResourceModule())
        slot = res::FormatMessage(messages, id, babel::message_Language(language_), inserts).value_or(u"");
    return slot.c_str();
}

HRESULT CBabel::translate_Window(HWND window) {
    const babel::WindowTranslation* windows = babel::window_Translation();
    if (!windows) return E_FAIL;
    windows->controls(window, [this](UINT id) { return text::view(get_Text(id)); });
    return S_OK;
}

HRESULT CBabel::translate_Menu(HMENU menu) {
    const babel::WindowTranslation* windows = babel::window_Translation();
    if (!windows) return E_FAIL;
    // S_FALSE, here and for a menu already done, still counts as success, so translate_Popup
    // returns true for both.
    if (!windows->is_Menu(menu)) return S_FALSE;
    // Handles fit in 32 bits and are never given out twice, so the record cannot mistake a new menu.
    if (menus_.find_OrInsert(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(menu))))
        return S_FALSE;
    windows->menu_Items(menu, [this](UINT id) { return text::view(get_Text(id)); });
    return S_OK;
}

bool CBabel::set_Language(int index) {
    if (index == language_) return true;
    if (index < 0 || index >= babel::kLanguageCount) return false;
    // The choice is stored only after its texts have loaded, so a language that fails to load is
    // not kept for the next start.
    if (!load_Language(index)) return false;
    return babel::write_StoredLanguage(index);
}

bool CBabel::translate_Dialog(HWND window) {
    return SUCCEEDED(translate_Window(window));
}

bool CBabel::translate_Popup(HMENU menu) {
    return SUCCEEDED(translate_Menu(menu));
}
