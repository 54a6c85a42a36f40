// The export formats of a static type table in the shape of a plug-in manager whose filters are the table's
// rows, with the file-dialog list over the same rows: each row becomes an item only when it is asked for, and
// nothing is cached. An item names its format for the save dialog and exports through the tree's exporter for
// its path.
#pragma once

#include <string>

#include "TavCommon/settings/IFileFilters.h"
#include "model/IPluginManager.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"

namespace core {

class CFamilyTree;

class CExportTypeItem final : public com::ComObject<IObjectFilter, IPluginFilter, IFilterInfo> {
public:
    // The tree is not counted; the list's caller keeps it alive.
    CExportTypeItem(const CFileFilter& row, CFamilyTree* tree, LONG_PTR context);

    // The row's mask, owned by the item.
    HRESULT get_Key(const char16_t** key) override;
    // The translated name of the row.
    HRESULT get_Name(const char16_t** name) override;

    // The path of a row is its translated name; a row has no module of its own.
    HRESULT get_Path(const char16_t** path, HMODULE* module) override;
    HRESULT show_Info(IUnknown* context, HWND owner) override;
    HRESULT get_ClassID(GUID* id) override;

    // Exports the persons of target for the item's path; owner owns the dialogs.
    HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) override;

    void put_Path(const char16_t* path) { path_ = path ? path : u""; }
    // Exports the persons of target (the tree's without one) through the tree's exporter for the item's path.
    // Without a path the save dialog of this row asks for one; E_INVALIDARG when it gives none.
    HRESULT apply(IUnknown* target, HWND owner);

private:
    CFamilyTree* tree_;
    std::u16string mask_;
    std::u16string path_;
    ULONG textId_;
    LONG_PTR context_;
    GUID classId_;
};

// The rows up to the one with text id 0, for the tree and the caller's context (handed to every item).
HRESULT build_ExportTypeList(IPluginManager** out, const CFileFilter* table, CFamilyTree* tree,
                             LONG_PTR context);
// The same list asked for its file-dialog face.
HRESULT build_ExportTypeList(IFileFilters** out, const CFileFilter* table, CFamilyTree* tree,
                             LONG_PTR context);

}  // namespace core
