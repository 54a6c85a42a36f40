// The control's class: its creator for templates that name its CLSID, and its keys in the registry.
#include <wx/window.h>

#include "Panelnub/PanelnubCtrl.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/win/module.h"

namespace {

// Being a namespace-scope object, it is constructed as the module loads, with no call needed. The
// creator ignores the template item and leaves position and size at their defaults.
const ui::ControlClassRegistration kPanelnub(kPanelnubClsid,
                                             [](wxWindow* parent, int id, const ui::Item&) -> wxWindow* {
                                                 // If Create fails, this local reference is the only
                                                 // one and the object goes with it. After success it
                                                 // is dropped too, leaving the reference Create took
                                                 // for the window.
                                                 ComPtr<CPanelnubCtrl> control =
                                                     com::make_object<CPanelnubCtrl>();
                                                 if (!control->Create(parent, id)) return nullptr;
                                                 // The window holds the object from here on.
                                                 return control->wx();
                                             });

// Creates the key with any missing parents, or opens an existing one, and writes its unnamed
// value. An earlier value is replaced, so registering again is harmless.
bool set_Default(const std::u16string& key, std::u16string_view value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const std::u16string text(value);
    // The size is in bytes and includes the terminating null: "Panelnub Control" has 16
    // characters, which makes (16 + 1) * 2 = 34.
    const LSTATUS status =
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// The returned length bounds the string, so a failed call, which returns 0, yields an empty path.
std::u16string module_Path() {
    char16_t path[4096] = {};
    const DWORD length = GetModuleFileNameW(win::this_Module(), path, 4096);
    return std::u16string(path, length);
}

// SELFREG_E_TYPELIB and SELFREG_E_CLASS.
constexpr HRESULT kTypeLibFailed = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kClassFailed = static_cast<HRESULT>(0x80040201);

}  // namespace

// Stops at the first write that fails and leaves the keys written so far. The result tells which
// half failed: the type library keys come first, then the class and ProgID keys, which point at
// each other.
HRESULT DllRegisterServer() {
    const std::u16string clsid = com::to_U16String(kPanelnubClsid);
    const std::u16string typeLib = com::to_U16String(kPanelnubTypeLib);
    const std::u16string path = module_Path();
    if (!set_Default(u"TypeLib\\" + typeLib + u"\\1.0", u"PANELNUBLib") ||
        !set_Default(u"TypeLib\\" + typeLib + u"\\1.0\\0\\linux64", path))
        return kTypeLibFailed;
    const std::u16string key = u"CLSID\\" + clsid;
    if (!set_Default(key, u"Panelnub Control") || !set_Default(key + u"\\InprocServer32", path) ||
        !set_Default(key + u"\\ProgID", kPanelnubProgId) || !set_Default(key + u"\\TypeLib", typeLib) ||
        !set_Default(std::u16string(kPanelnubProgId), u"Panelnub Control") ||
        !set_Default(std::u16string(kPanelnubProgId) + u"\\CLSID", clsid))
        return kClassFailed;
    return S_OK;
}

// Each deletion takes the key with everything below it. A key that does not exist counts as a
// failure too, so a second run in a row answers kTypeLibFailed.
HRESULT DllUnregisterServer() {
    const std::u16string typeLib = u"TypeLib\\" + com::to_U16String(kPanelnubTypeLib);
    if (RegDeleteTreeW(HKEY_CLASSES_ROOT, typeLib.c_str()) != ERROR_SUCCESS) return kTypeLibFailed;
    const std::u16string key = u"CLSID\\" + com::to_U16String(kPanelnubClsid);
    if (RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str()) != ERROR_SUCCESS ||
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kPanelnubProgId) != ERROR_SUCCESS)
        return kClassFailed;
    return S_OK;
}
