// The export formats of a static type table as a file-filter list: each row becomes an item only when it is
// asked for. An item names its format for the save dialog and exports through the tree's exporter for its
// path.
#pragma once

#include <string>

#include "TavCommon/settings/IFileFilters.h"
#include "platform/com/ComObject.h"
#include "platform/win/types.h"

namespace core {

class CFamilyTree;

class CExportTypeItem final : public com::ComObject<IFilterInfo> {
public:
    // The tree is not counted; the list's caller keeps it alive.
    CExportTypeItem(const CFileFilter& row, CFamilyTree* tree, LONG_PTR context);

    // The row's mask, owned by the item.
    HRESULT get_Key(const char16_t** key) override;
    // The translated name of the row.
    HRESULT get_Name(const char16_t** name) override;
    HRESULT get_ClassID(GUID* id);
    void put_Path(const char16_t* path) { path_ = path ? path : u""; }

    // Exports the persons of target through the tree's exporter for the item's path. Without a path the save
    // dialog of this row asks for one; E_INVALIDARG when it gives none.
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
HRESULT build_ExportTypeList(IFileFilters** out, const CFileFilter* table, CFamilyTree* tree,
                             LONG_PTR context);

}  // namespace core
