// Resources embedded in a module: data blobs found by type and name, and string tables found by id.
//
// A module is known by its handle, the base address at which the loader mapped it (dladdr's dli_fbase of any
// address inside it); the main program is a module too and answers a null handle. Files are embedded at build
// time by tav_resources() (cmake/TavResources.cmake); texts are declared in C++ with RES_STRINGTABLE. Both
// register with their module when it is loaded and leave when it is unloaded.
//
// Types and names are numbers (MAKEINTRESOURCEW(10), or a text "#10") or texts compared without regard to
// case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

// Standard resource types.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_DLGINCLUDE MAKEINTRESOURCEW(17)
#define RT_PLUGPLAY MAKEINTRESOURCEW(19)
#define RT_VXD MAKEINTRESOURCEW(20)
#define RT_ANICURSOR MAKEINTRESOURCEW(21)
#define RT_ANIICON MAKEINTRESOURCEW(22)
#define RT_HTML MAKEINTRESOURCEW(23)
#define RT_MANIFEST MAKEINTRESOURCEW(24)
#define RT_DLGINIT MAKEINTRESOURCEW(240)
#define RT_TOOLBAR MAKEINTRESOURCEW(241)

using ENUMRESNAMEPROCW = BOOL (*)(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param);

// The resource of that name and type; null with the last error ERROR_RESOURCE_DATA_NOT_FOUND (the module has
// no resources), ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND. When a resource exists in
// several pixel sizes, the one without a size is found, else the largest.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// As FindResourceW; resources are language-neutral, so every language finds them.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's bytes (read-only, valid while the module is loaded); null for an unknown resource.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Nothing to free: embedded data lives with its module. Returns FALSE as Windows does.
BOOL FreeResource(HGLOBAL data);

// Copies the text with that id into buffer (at most bufferMax - 1 units, then a terminator) and returns the
// units copied. With a bufferMax of 0, buffer is taken as a `const WCHAR**` that receives a read-only pointer
// to the text, and the text's length is returned. A missing text gives 0 (and an empty buffer).
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);

// Calls proc for each name of that type (texts first in alphabetical order, then numbers ascending) until it
// returns FALSE; then FALSE with ERROR_RESOURCE_ENUM_USER_STOP. The name text is valid during the call only.
BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc, LONG_PTR param);

namespace res {

// A resource type or name in a table: a number or a text.
struct ResId {
    constexpr ResId(int number) : id(static_cast<std::uint32_t>(number)) {}
    constexpr ResId(const char16_t* name) : text(name) {}
    std::uint32_t id = 0;
    std::u16string_view text;
};

// One embedded resource. `size` tells the variants of one icon or bitmap apart ("icon-8958-16.png"); 0 for
// none.
struct ResourceEntry {
    ResId type;
    ResId name;
    UINT size;
    const BYTE* begin;
    const BYTE* end;
};

struct StringEntry {
    UINT id;
    std::u16string_view text;
};

// The handle of the module that holds the address (null when no module does), and of the main program.
HMODULE module_Of(const void* address);
HMODULE main_Module();

// Registers a table with the module that holds this object, for as long as the object lives. Tables are
// static data of that module and are not copied.
class CModuleResources {
public:
    explicit CModuleResources(std::span<const ResourceEntry> entries);
    explicit CModuleResources(std::span<const StringEntry> strings);
    ~CModuleResources();
    CModuleResources(const CModuleResources&) = delete;
    CModuleResources& operator=(const CModuleResources&) = delete;

    HMODULE get_Module() const { return module_; }

private:
    HMODULE module_;
    const void* table_;
};

// Every size of one resource, smallest first (one entry for a resource without sizes); empty with the last
// error set as FindResourceW sets it.
std::vector<const ResourceEntry*> find_Variants(HMODULE module, LPCWSTR name, LPCWSTR type);
// The text with that id in the module's string tables.
std::optional<std::u16string_view> find_String(HMODULE module, UINT id);

}  // namespace res

#define TAV_RES_CONCAT2(a, b) a##b
#define TAV_RES_CONCAT(a, b) TAV_RES_CONCAT2(a, b)
#define TAV_RES_STRINGTABLE(n, ...)                                               \
    namespace {                                                                   \
    constexpr res::StringEntry TAV_RES_CONCAT(tav_strings_, n)[] = {__VA_ARGS__}; \
    const res::CModuleResources TAV_RES_CONCAT(tav_strings_registration_, n){     \
        std::span<const res::StringEntry>(TAV_RES_CONCAT(tav_strings_, n))};      \
    }
// A module's texts by id: RES_STRINGTABLE({101, u"Neue Person"}, {102, u"Person löschen"}); at namespace
// scope. Ids are unique within a module: the build checks every library's tables (scripts/check-string-ids).
#define RES_STRINGTABLE(...) TAV_RES_STRINGTABLE(__COUNTER__, __VA_ARGS__)
