/*
 * Offers export formats as plug-in filters and runs the one that is applied. A list spans the rows
 * of a table up to its closing row and makes a new item whenever an index is asked for, so it
 * stores no items itself. Applying an item settles the path, asking the user if none is set yet,
 * then has the tree make an exporter for that path and runs it. The tree and the context go from
 * the build functions through the list into the items.
 */
#include "TavCore/export/ExportTypeList.h"

#include "TavCore/export/Exporters.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/formats/plugins/FilterCollections.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "general/IGeneral.h"
#include "model/ICollectionSource.h"
#include "model/IExport.h"

namespace core {

namespace {

// The rows of one list and what every item gets. Its plug-in face finds and applies nothing: the rows are
// offered, not chosen.
class CExportTypeList final : public com::ComObject<IPluginManager, IFileFilters, ICollectionSource> {
public:
    CExportTypeList(const CFileFilter* table, CFamilyTree* tree, LONG_PTR context) {
        set_Table(table, tree, context);
    }

    HRESULT find_Plugin(IPluginFilter**, const GUID*, HWND) override { return E_FAIL; }
    HRESULT get_Plugins(IFilterCollection** out) override;
    HRESULT apply_Plugin(IUnknown*, IUnknown*, IUnknown*, HWND) override { return E_FAIL; }

    HRESULT get_Collection(IUnknown** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        // Starts as null so that a failing get_Plugins that sets nothing still leaves the caller
        // with null.
        IFilterCollection* made = nullptr;
        HRESULT hr = get_Plugins(&made);
        *out = made;
        return hr;
    }

    HRESULT get_Filters(IFilterInfoList** out) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        ComPtr<IFilterCollection> rows;
        HRESULT hr = get_Plugins(&rows);
        return FAILED(hr) ? hr : make_FilterInfoList(out, rows.Get());
    }

    // The row is not checked against count(); callers must stay within 0 to count() - 1.
    ComPtr<CExportTypeItem> make_Item(int row) const {
        return com::make_object<CExportTypeItem>(first_[row], tree_, context_);
    }
    int count() const { return static_cast<int>(end_ - first_); }

private:
    void set_Table(const CFileFilter* table, CFamilyTree* tree, LONG_PTR context) {
        // A null table gives an empty list. Otherwise the walk stops at the first row whose textId
        // is 0, so the table must end with one: export_TypeTable has six rows before it, and
        // count() is 6.
        first_ = end_ = table;
        while (end_ && end_->textId != 0)
            ++end_;
        tree_ = tree;
        context_ = context;
    }

    // Both point into the caller's table, which is not copied and must outlive the list.
    const CFileFilter* first_ = nullptr;
    const CFileFilter* end_ = nullptr;
    // Not counted: the tree must outlive the list.
    CFamilyTree* tree_ = nullptr;
    LONG_PTR context_ = 0;
};

// The rows of a list as plug-in filters; the collections hold the list.
struct RowItems {
    const CExportTypeList* list;
    int count() const { return list->count(); }
    HRESULT get(int index, void** out) const {
        // The temporary pointer keeps the new item alive until QueryInterface has taken its own
        // reference; if that fails, the item is gone again.
        return list->make_Item(index)->QueryInterface(IID_IPluginFilter, out);
    }
};

HRESULT CExportTypeList::get_Plugins(IFilterCollection** out) {
    // The list goes along as the owner because RowItems points to it without counting it.
    return make_FilterCollection(out, static_cast<IPluginManager*>(this), RowItems{this});
}

}  // namespace

// The GUIDs are static like the table, since the rows keep their addresses after the call. A new
// row needs its textId in the string table too and must stand before the closing row.
const CFileFilter* export_TypeTable() {
    static const GUID html = com::make_guid("F160DA7D-43FC-48B5-AD43-B8DCAE9375B1");
    static const GUID chm = com::make_guid("EA042828-7D1A-465B-B69C-87150B5C21CC");
    static const GUID rtf = com::make_guid("5ECA2286-869E-40B2-9C19-6F56D97ED35A");
    static const GUID text = com::make_guid("BB573983-2FC8-4331-82A1-4518AE29C47F");
    static const GUID zip = com::make_guid("AB5A3814-3807-49CE-A309-011BB7C70EE0");
    static const GUID gedcom = com::make_guid("94F77DC7-8753-4E63-8F5D-F4F1F1343BC8");
    static const CFileFilter table[] = {
        {4416, u"*.html;*.htm", &html}, {4417, u"*.chm", &chm}, {4418, u"*.rtf", &rtf},
        {4419, u"*.txt;*.doc", &text},  {4420, u"*.zip", &zip}, {4421, u"*.ged", &gedcom},
        {0, nullptr, nullptr},
    };
    return table;
}

// Mask and class id are copied, so the item no longer needs its row.
CExportTypeItem::CExportTypeItem(const CFileFilter& row, CFamilyTree* tree, LONG_PTR context)
    : tree_(tree),
      mask_(row.pattern ? row.pattern : u""),
      textId_(row.textId),
      context_(context),
      classId_(row.classId ? *row.classId : GUID{}) {}

HRESULT CExportTypeItem::get_Key(const char16_t** key) {
    if (!key) return E_POINTER;
    *key = mask_.c_str();
    return S_OK;
}

HRESULT CExportTypeItem::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = load_String(textId_);
    return S_OK;
}

// Answers the display name in place of a path, and no module. Either pointer may be null.
HRESULT CExportTypeItem::get_Path(const char16_t** path, HMODULE* module) {
    if (path) get_Name(path);
    if (module) *module = nullptr;
    return S_OK;
}

HRESULT CExportTypeItem::show_Info(IUnknown*, HWND) {
    return S_OK;
}

HRESULT CExportTypeItem::get_ClassID(GUID* id) {
    if (!id) return E_POINTER;
    *id = classId_;
    return S_OK;
}

// The context passed here is ignored; the export gets the one the item was made with.
HRESULT CExportTypeItem::apply(IUnknown*, IUnknown* target, LONG_PTR, HWND owner) {
    return apply(target, owner);
}

HRESULT CExportTypeItem::apply(IUnknown* target, HWND owner) {
    if (!tree_) return E_FAIL;
    // A chosen path is kept, so applying the same item again writes to it without asking.
    if (path_.empty()) {
        // A table of this one row and its closing row, so the dialog offers just this format, for
        // instance *.ged.
        const CFileFilter row[] = {{textId_, mask_.c_str(), &classId_}, {0, nullptr, nullptr}};
        const char16_t* filter = get_StaticFilterString(row, false);
        const std::u16string initial = tree_->current_Path();
        const char16_t* chosen = general().get_FileName(false, filter ? filter : u"", initial.c_str(), owner);
        // No choice leaves path_ empty, so the next call asks again.
        if (!chosen || !*chosen) return E_INVALIDARG;
        path_ = chosen;
    }
    ComPtr<IUnknown> made;
    // Without a target the tree itself serves as the person manager.
    IUnknown* persons = target ? target : static_cast<IPersonManager*>(tree_);
    // Only the path and the persons are handed over: the item's mask and class id play no part in
    // which exporter is made.
    HRESULT hr = tree_->create_Exporter(path_.c_str(), persons, &made);
    ComPtr<IExport> exporter;
    if (SUCCEEDED(hr)) hr = made.As(&exporter);
    return SUCCEEDED(hr) ? exporter->Export(path_.c_str(), context_, owner) : hr;
}

HRESULT build_ExportTypeList(IPluginManager** out, const CFileFilter* table, CFamilyTree* tree,
                             LONG_PTR context) {
    return com::create_object<CExportTypeList>(out, table, tree, context);
}

HRESULT build_ExportTypeList(IFileFilters** out, const CFileFilter* table, CFamilyTree* tree,
                             LONG_PTR context) {
    return com::create_object<CExportTypeList>(out, table, tree, context);
}

}  // namespace core
