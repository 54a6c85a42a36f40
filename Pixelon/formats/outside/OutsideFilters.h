// Graphics import filters and text converters that other software registers, one subkey each, under a key of
// HKEY_LOCAL_MACHINE, and the wrapper around one graphics filter library with the filter entry points
// GetFilterInfo, GetFilterPref and ImportGR. Results are booleans; nothing throws.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Pixelon/base/CacheNames.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

namespace pixelon {

// What ImportGR fills. The metafile handle is pointer-sized here.
struct PictureRecord {
    HGDIOBJ metafile;
    RECT bounds;
    DWORD unitsPerInch;
};

// Frees the metafile the record holds, then the record.
struct PictureRecordDeleter {
    void operator()(PictureRecord* record) const;
};
using PictureRecordPtr = std::unique_ptr<PictureRecord, PictureRecordDeleter>;
// A zeroed record; null only when memory runs out.
PictureRecordPtr new_PictureRecord();

// The file record ImportGR reads: 136 bytes, the full path in the ANSI code page at offset 8.
inline constexpr size_t FILE_RECORD_SIZE = 136;
inline constexpr size_t FILE_RECORD_NAME = 8;

// The entry points, with the values this program passes.
using GetFilterInfoProc = short (*)(short version, char* ini, HANDLE* preferences, DWORD flags);
using GetFilterPrefProc = void (*)(HINSTANCE instance, HWND owner, HANDLE preferences, WORD flags);
using ImportGRProc = short (*)(HDC dc, const BYTE* fileRecord, PictureRecord* picture, HANDLE preferences);
using GetFilterVersionProc = void (*)();

// One registered filter. Moves but never copies: it owns its library and the filter's settings.
class COutsideFilter {
public:
    COutsideFilter(std::u16string path, std::u16string name);
    ~COutsideFilter();
    COutsideFilter(COutsideFilter&& other) noexcept;
    COutsideFilter& operator=(COutsideFilter&& other) noexcept;
    COutsideFilter(const COutsideFilter&) = delete;
    COutsideFilter& operator=(const COutsideFilter&) = delete;

    const std::u16string& get_Path() const { return path_; }
    const std::u16string& get_Name() const { return name_; }
    const std::set<std::u16string, NoCaseLess>& get_Extensions() const { return extensions_; }
    // Adds the blank-separated words of the text.
    void add_Extensions(std::u16string_view words);

    // Loads the library and binds its entry points: true with the library and ImportGR.
    bool load();
    bool is_Loaded() const { return module_ && importGR_; }
    // Asks the filter for its settings once; true when they are ready.
    bool prepare_Preferences(HWND owner);
    // Lets the filter turn the file into a metafile in the record; the caller owns record and metafile.
    bool import(const char16_t* path, PictureRecord* record, HDC dc, HWND owner);
    // Frees the settings and the library and clears the entry points; the extensions stay.
    void unload();

private:
    bool ensure_Loaded() { return is_Loaded() || load(); }

    std::u16string path_;
    std::u16string name_;
    HMODULE module_ = nullptr;
    HANDLE preferences_ = nullptr;
    GetFilterInfoProc getFilterInfo_ = nullptr;
    ImportGRProc importGR_ = nullptr;
    GetFilterPrefProc getFilterPref_ = nullptr;
    GetFilterVersionProc getFilterVersion_ = nullptr;
    std::set<std::u16string, NoCaseLess> extensions_;
};

// The filters under one key, in enumeration order; destroying the registry unloads every filter.
class COutsideFilterRegistry {
public:
    // Reads the key under HKEY_LOCAL_MACHINE; a key that does not open leaves the list empty.
    explicit COutsideFilterRegistry(const char16_t* keyPath);

    int get_Count() const { return static_cast<int>(filters_.size()); }
    COutsideFilter& get_Filter(int index) { return filters_.at(static_cast<size_t>(index)); }
    const std::vector<COutsideFilter>& get_Filters() const { return filters_; }

private:
    std::vector<COutsideFilter> filters_;
};

// The keys the filter managers read.
inline constexpr const char16_t* GRAPHICS_IMPORT_FILTERS_KEY =
    u"Software\\Microsoft\\Shared Tools\\Graphics Filters\\Import";
inline constexpr const char16_t* GRAPHICS_EXPORT_FILTERS_KEY =
    u"Software\\Microsoft\\Shared Tools\\Graphics Filters\\Export";
inline constexpr const char16_t* TEXT_CONVERTERS_KEY =
    u"Software\\Microsoft\\Shared Tools\\Text Converters\\Import";

}  // namespace pixelon
