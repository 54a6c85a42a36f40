// The two filters named "Alle unterstützten Dateien": they collect the import (or export) filters of every
// installed plug-in by their keys, let the user choose a file of any of their kinds, and hand the file to
// the filter whose key is its extension.
#pragma once

#include <map>
#include <string>

#include "model/IPluginManager.h"
#include "plugins/framework/FilePluginFilter.h"
#include "plugins/framework/NoCaseLess.h"

namespace importexport {

// A collected filter: its face of the kind (null for the collecting filter itself, which holds no reference
// to itself) and its display name.
struct CollectedFilter {
    ComPtr<IUnknown> filter;
    std::u16string name;
};
using FilterMap = std::map<std::u16string, CollectedFilter, plugin::NoCaseLess>;

template <class Kind>
class CSupportedFilter : public Kind {
public:
    // Adds the filters of the plug-in manager to the maps (a later key replaces an earlier one).
    HRESULT populate();
    // "<name> (*.<key>)|*.<key>|" for each key in key order, then "|".
    std::u16string filter_Text(bool save) const;
    // Whether the file name's extension is a key of the map and, to open, the file exists.
    bool check_Name(bool save) const;
    // For tests: a plug-in manager to use instead of the context's.
    void put_Manager(IPluginManager* manager) { manager_ = manager; }

protected:
    const char16_t* get_Description() override { return u"Alle unterstützten Dateien"; }
    const char16_t* get_Extension() override { return u"*"; }
    const char16_t* build_Path() override;
    HRESULT ask_FileName(bool save, HWND owner) override;
    // The filter of the map for the file's extension; E_FAIL without an extension or a filter.
    HRESULT find_Filter(bool save, REFIID iid, void** out);

    ComPtr<IPluginManager> manager_;
    FilterMap imports_;
    FilterMap exports_;
};

class CSupportedImportFilter final : public CSupportedFilter<plugin::CFileImportFilter> {
public:
    HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) override;

protected:
    const GUID* get_FilterClass() override;
};

class CSupportedExportFilter final : public CSupportedFilter<plugin::CFileExportFilter> {
public:
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;

protected:
    const GUID* get_FilterClass() override;
};

}  // namespace importexport
