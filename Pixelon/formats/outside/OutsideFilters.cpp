/*
 * Finds graphics filters registered under a registry key and runs one to turn a file into a
 * metafile. The registry constructor only reads the entries; a filter's library is loaded on the
 * first call that needs it. An import then goes through fixed stages: load the library, obtain the
 * filter's settings, build the file record, call the import entry point and check the handle it
 * left. The settings and the library stay with the filter object for later imports until unload, a
 * move or destruction.
 */
#include "Pixelon/formats/outside/OutsideFilters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace pixelon {

namespace {

constexpr DWORD VALUE_CHARS = 256;

// A string value of at most 255 characters; empty when it is missing, no text or longer.
std::u16string read_Text(HKEY key, const char16_t* name) {
    char16_t buffer[VALUE_CHARS] = {};
    DWORD type = 0;
    DWORD size = sizeof(buffer);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    size_t length = size / sizeof(char16_t);
    // Registry strings may be stored with no terminator or with several, so the length is found by
    // trimming zeros from the end. Text that fills all 256 characters is then refused, which keeps
    // the limit at 255.
    while (length > 0 && buffer[length - 1] == 0)
        --length;
    if (length >= VALUE_CHARS) return {};
    return std::u16string(buffer, length);
}

class KeyHandle {
public:
    // A key that does not open leaves a null handle, which callers test through get(). Copying is
    // deleted because two owners would close the same key twice.
    KeyHandle(HKEY parent, const char16_t* path) {
        if (RegOpenKeyExW(parent, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~KeyHandle() {
        if (key_) RegCloseKey(key_);
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Gives null when the library does not export the name, so each entry point must be tested before
// it is called.
template <class Proc>
Proc bind(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(GetProcAddress(module, name));
}

}  // namespace

void PictureRecordDeleter::operator()(PictureRecord* record) const {
    if (!record) return;
    // The type check keeps a value that a filter left in the field, but that is no metafile
    // handle, from being deleted.
    if (record->metafile && GetObjectType(record->metafile) == OBJ_METAFILE) DeleteObject(record->metafile);
    delete record;
}

PictureRecordPtr new_PictureRecord() {
    return PictureRecordPtr(new (std::nothrow) PictureRecord{});
}

COutsideFilter::COutsideFilter(std::u16string path, std::u16string name)
    : path_(std::move(path)), name_(std::move(name)) {}

COutsideFilter::~COutsideFilter() {
    unload();
}

// Taking each pointer with exchange leaves the source empty, so its destructor neither frees the
// settings nor releases the library a second time. The registry's vector relies on this when it
// grows and moves its filters.
COutsideFilter::COutsideFilter(COutsideFilter&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      module_(std::exchange(other.module_, nullptr)),
      preferences_(std::exchange(other.preferences_, nullptr)),
      getFilterInfo_(std::exchange(other.getFilterInfo_, nullptr)),
      importGR_(std::exchange(other.importGR_, nullptr)),
      getFilterPref_(std::exchange(other.getFilterPref_, nullptr)),
      getFilterVersion_(std::exchange(other.getFilterVersion_, nullptr)),
      extensions_(std::move(other.extensions_)) {}

COutsideFilter& COutsideFilter::operator=(COutsideFilter&& other) noexcept {
    if (this != &other) {
        // This object's own library and settings must go first, or the assignments below would
        // lose the only pointers to them.
        unload();
        path_ = std::move(other.path_);
        name_ = std::move(other.name_);
        module_ = std::exchange(other.module_, nullptr);
        preferences_ = std::exchange(other.preferences_, nullptr);
        getFilterInfo_ = std::exchange(other.getFilterInfo_, nullptr);
        importGR_ = std::exchange(other.importGR_, nullptr);
        getFilterPref_ = std::exchange(other.getFilterPref_, nullptr);
        getFilterVersion_ = std::exchange(other.getFilterVersion_, nullptr);
        extensions_ = std::move(other.extensions_);
    }
    return *this;
}

void COutsideFilter::add_Extensions(std::u16string_view words) {
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.find(u' ', start);
        if (end == std::u16string_view::npos) end = words.size();
        // Repeated blanks produce empty words, which are skipped: in "jpg  png" the search from
        // position 4 ends at 4, adds nothing and goes on at 5.
        if (end > start) extensions_.emplace(words.substr(start, end - start));
        start = end + 1;
    }
}

bool COutsideFilter::load() {
    unload();
    // Office filter libraries do not exist here: the layer's loader answers that the module is not found.
    module_ = LoadLibraryW(path_.c_str());
    if (!module_) return false;
    getFilterVersion_ = bind<GetFilterVersionProc>(module_, "GetFilterVersion");
    getFilterInfo_ = bind<GetFilterInfoProc>(module_, "GetFilterInfo");
    getFilterPref_ = bind<GetFilterPrefProc>(module_, "GetFilterPref");
    importGR_ = bind<ImportGRProc>(module_, "ImportGr");
    // Export names are case-sensitive, so both spellings are tried. Without either one load fails,
    // yet the library stays mapped until the next load or unload.
    if (!importGR_) importGR_ = bind<ImportGRProc>(module_, "ImportGR");
    return is_Loaded();
}

// Can be called repeatedly, since each pointer is nulled as it is released. The entry points are
// cleared along with the library because they point into its code.
void COutsideFilter::unload() {
    // There is no global memory here: a filter hands out its settings as malloc memory.
    std::free(std::exchange(preferences_, nullptr));
    if (module_) FreeLibrary(std::exchange(module_, nullptr));
    getFilterInfo_ = nullptr;
    importGR_ = nullptr;
    getFilterPref_ = nullptr;
    getFilterVersion_ = nullptr;
}

bool COutsideFilter::prepare_Preferences(HWND owner) {
    if (!ensure_Loaded()) return false;
    // The return value of GetFilterInfo is not used; whether it produced a settings handle
    // decides. Settings that already exist are kept and handed to GetFilterPref again.
    if (!preferences_ && getFilterInfo_) getFilterInfo_(2, nullptr, &preferences_, 0);
    if (!preferences_) return false;
    if (!getFilterPref_) return false;
    getFilterPref_(nullptr, owner, preferences_, 1);
    return true;
}

bool COutsideFilter::import(const char16_t* path, PictureRecord* record, HDC dc, HWND owner) {
    // A record that still holds a metafile is refused, because the reset below would overwrite its
    // handle and leak it.
    if (!path || !record || record->metafile) return false;
    if (!ensure_Loaded()) return false;
    *record = PictureRecord{};
    if (!preferences_ && !prepare_Preferences(owner)) {
        log_Error("Aldus", "The configuration of " + text::to_Utf8(path) + " failed or was aborted.");
        return false;
    }
    std::u16string fullPath = path;
    GeneralRef general;
    // The general object is optional; without it, or without an answer from it, the path is used
    // as given.
    if (general) {
        if (const char16_t* full = general->get_FullPathName(path)) fullPath = full;
    }
    BYTE fileRecord[FILE_RECORD_SIZE] = {};
    std::optional<std::string> ansi = text::to_CodePage(fullPath, text::CP_ACP);
    if (ansi) {
        // Room for the name is 136 - 8 - 4 = 124 bytes. A longer path is cut there, and because
        // the record starts zeroed, at least four zero bytes always follow the name.
        constexpr size_t room = FILE_RECORD_SIZE - FILE_RECORD_NAME - 4;
        std::memcpy(fileRecord + FILE_RECORD_NAME, ansi->data(), std::min(ansi->size(), room));
    }
    // Zero is the filter's success code. The handle is still checked afterwards, so a filter that
    // reports success without leaving a metafile counts as failed.
    if (importGR_(dc, fileRecord, record, preferences_) != 0) return false;
    return record->metafile && GetObjectType(record->metafile) == OBJ_METAFILE;
}

COutsideFilterRegistry::COutsideFilterRegistry(const char16_t* keyPath) {
    KeyHandle key(HKEY_LOCAL_MACHINE, keyPath);
    if (!key.get()) return;
    for (DWORD index = 0;; ++index) {
        char16_t subName[VALUE_CHARS] = {};
        // The length is both input and output: the call replaces the buffer size with the length
        // of the name, so it must be set again for each subkey.
        DWORD length = VALUE_CHARS;
        if (RegEnumKeyExW(key.get(), index, subName, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        KeyHandle sub(key.get(), subName);
        if (!sub.get()) continue;
        std::u16string path = read_Text(sub.get(), u"Path");
        std::u16string name = read_Text(sub.get(), u"Name");
        std::u16string extensions = read_Text(sub.get(), u"Extensions");
        // Path, Name and Extensions are all required, and a subkey lacking one is skipped without
        // ending the enumeration. ExtensionsEx is optional, as an empty text adds no words.
        if (path.empty() || name.empty() || extensions.empty()) continue;
        COutsideFilter& filter = filters_.emplace_back(std::move(path), std::move(name));
        filter.add_Extensions(extensions);
        filter.add_Extensions(read_Text(sub.get(), u"ExtensionsEx"));
    }
}

}  // namespace pixelon
