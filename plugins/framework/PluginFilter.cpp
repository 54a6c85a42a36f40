/*
 * Answers the common faces of a filter from three things the concrete class supplies: path text,
 * class id and icon id. Text form, class name and caption all go through get_Path, so overriding
 * that one method changes them together. The icon is loaded on first use and shared by the icon
 * and picture faces. Objects handed in with put are kept by interface id and take precedence over
 * the filter's own interfaces in get.
 */
#include "plugins/framework/PluginFilter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "general/GuiBridge.h"
#include "platform/com/bstr.h"
#include "platform/gdi/icon.h"
#include "plugins/framework/PluginModule.h"

namespace plugin {

bool IidLess::operator()(const IID& a, const IID& b) const {
    return std::memcmp(&a, &b, sizeof(IID)) < 0;
}

// For a rectangle from 0,0 to 100,40 the side is 40, left is (0 + 100 - 40) / 2 = 30 and top is 0,
// so the square runs from 30,0 to 70,40.
RECT icon_Square(const RECT& bounds) {
    const LONG side = std::min(bounds.right - bounds.left, bounds.bottom - bounds.top);
    const LONG left = (bounds.left + bounds.right - side) / 2;
    const LONG top = (bounds.top + bounds.bottom - side) / 2;
    return RECT{left, top, left + side, top + side};
}

CPluginFilter::~CPluginFilter() = default;

HRESULT CPluginFilter::get_Path(const char16_t** path, HMODULE* module) {
    if (module) *module = plugin::module();
    if (path) *path = get_PathText();
    return S_OK;
}

HRESULT CPluginFilter::show_Info(IUnknown*, HWND) {
    const char16_t* text = nullptr;
    get_String(&text);
    if (ui::IGuiServices* gui = general::get_Gui())
        gui->show_Information(text ? text : u"", get_ClassName() ? get_ClassName() : u"", nullptr);
    return S_OK;
}

HRESULT CPluginFilter::get_ClassID(GUID* id) {
    if (!id) return E_POINTER;
    const GUID* own = get_ClassId();
    if (!own) return E_FAIL;
    *id = *own;
    return S_OK;
}

HRESULT CPluginFilter::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    return get_Path(text, nullptr);
}

const char16_t* CPluginFilter::get_ClassName() {
    const char16_t* path = nullptr;
    if (FAILED(get_Path(&path, nullptr)) || !path) return nullptr;
    // The last backslash decides, and a slash counts only when there is no backslash. The result
    // points into the path text itself, so it lives as long as that text.
    std::u16string_view view(path);
    std::size_t cut = view.rfind(u'\\');
    if (cut == std::u16string_view::npos) cut = view.rfind(u'/');
    return cut == std::u16string_view::npos ? path : path + cut + 1;
}

HRESULT CPluginFilter::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = get_ClassName();
    return text ? get_String(text) : S_OK;
}

HRESULT CPluginFilter::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_FAIL;
}

HICON CPluginFilter::load_Icon() {
    // The shared icon of the plug-in library: it lives as long as the process, DestroyIcon leaves it alone.
    if (!icon_) {
        HMODULE module = nullptr;
        get_Path(nullptr, &module);
        // A failed load leaves icon_ null, so the next request tries again.
        icon_ = LoadIconW(module, MAKEINTRESOURCEW(get_IconId()));
    }
    return icon_;
}

HRESULT CPluginFilter::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = load_Icon();
    return *icon ? S_OK : E_FAIL;
}

HRESULT CPluginFilter::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = get_IconId();
    return S_OK;
}

HRESULT CPluginFilter::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    // The icon id as text: what names the picture of a filter. The filter keeps it.
    const std::string digits = std::to_string(get_IconId());
    // Digits and a minus sign are ASCII, so copying char by char gives valid UTF-16. Each call
    // rewrites the member, so a pointer handed out earlier should not be kept across calls.
    iconText_.assign(digits.begin(), digits.end());
    *path = const_cast<BSTR>(iconText_.c_str());
    return S_OK;
}

HRESULT CPluginFilter::get_FileName(BSTR* name) {
    return get_Path(name);
}

HRESULT CPluginFilter::get_Size(int* width, int* height) {
    if (width) *width = 32;
    if (height) *height = 32;
    return S_OK;
}

HRESULT CPluginFilter::draw(HDC dc, const RECT* bounds) {
    if (!bounds) return E_POINTER;
    HICON icon = load_Icon();
    if (!icon) return E_FAIL;
    const RECT square = icon_Square(*bounds);
    return DrawIconEx(dc, square.left, square.top, icon, square.right - square.left,
                      square.bottom - square.top, 0, nullptr, DI_NORMAL)
               ? S_OK
               : E_FAIL;
}

// A null object removes the entry; any other replaces what was kept under the id and is held until
// it is replaced, removed or cleared.
HRESULT CPluginFilter::put(REFIID iid, IUnknown* object) {
    if (object)
        handed_[iid] = object;
    else
        handed_.erase(iid);
    return S_OK;
}

HRESULT CPluginFilter::clear() {
    handed_.clear();
    return S_OK;
}

// S_FALSE is also a success code, so callers must compare with S_OK. Only handed objects count
// here, while get can still succeed through the filter's own interfaces.
HRESULT CPluginFilter::has(REFIID iid) {
    return handed_.count(iid) ? S_OK : S_FALSE;
}

HRESULT CPluginFilter::get(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    auto found = handed_.find(iid);
    if (found == handed_.end()) return QueryInterface(iid, out);
    return found->second->QueryInterface(iid, out);
}

HRESULT CPluginFilter::get_Tree(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return target_ ? target_->QueryInterface(IID_PPV_ARGS(out)) : S_OK;
}

}  // namespace plugin
