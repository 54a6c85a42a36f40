/*
 * Turns a table name into OLE DB column descriptions. parse_TableId cuts out the class id,
 * select_Table finds its configuration through a new table manager, and build_ColumnInfo reads the
 * fields and fills the vectors. names_ and columns_ run in step, while fields_ is one shorter
 * because the person-ID column has no field. The descriptions hold bare pointers into names_, so
 * they are valid only until the next clear or rebuild.
 */
#include "TavOleDB/tables/CColumnSet.h"

#include "model/IClassInfo.h"
#include "model/IEnumFieldInfo.h"
#include "model/IFamilyTree.h"
#include "model/IFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectFactory.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"

namespace oledb_provider {

namespace {

constexpr DBLENGTH kColumnSize = 255;

DBCOLUMNINFO text_Column(DBORDINAL ordinal) {
    DBCOLUMNINFO column{};
    column.iOrdinal = ordinal;
    column.ulColumnSize = kColumnSize;
    column.wType = DBTYPE_WSTR;
    // OLE DB marks precision and scale as not applicable with all bits set, which is 255 in a
    // byte.
    column.bPrecision = 255;
    column.bScale = 255;
    column.columnid.eKind = DBKIND_NAME;
    return column;
}

}  // namespace

CColumnSet::CColumnSet() = default;
CColumnSet::~CColumnSet() = default;

void CColumnSet::clear() {
    columns_.clear();
    names_.clear();
    fields_.clear();
    table_ = nullptr;
}

IFieldInfo* CColumnSet::get_Field(std::size_t column) const {
    // Shifted by one: column 1 gives fields_[0], while column 0 and anything past the end give
    // null.
    return column >= 1 && column <= fields_.size() ? fields_[column - 1].Get() : nullptr;
}

HRESULT CColumnSet::build_ColumnInfo(ITableConfig* table) {
    if (!table) return E_INVALIDARG;
    clear();
    table_ = table;
    ComPtr<IFieldInfoList> list;
    ComPtr<IEnumFieldInfo> items;
    // A table that yields no field list still gets the person-ID column and S_OK.
    if (SUCCEEDED(table->get_Fields(&list)) && list && SUCCEEDED(list->get_Enum(&items)) && items) {
        IFieldInfo* field = nullptr;
        while (items->Next(1, &field, nullptr) == S_OK && field) {
            fields_.emplace_back();
            // Next hands over a reference, so Attach takes it without adding another.
            fields_.back().Attach(field);
            field = nullptr;
        }
    }
    // The names first: the descriptions point into them, so the vector must not grow afterwards.
    names_.reserve(fields_.size() + 1);
    names_.emplace_back(kPersonIdColumn);
    for (const auto& field : fields_) {
        const char16_t* name = nullptr;
        field->get_Name(&name);
        // A field without a name keeps its place with an empty one, otherwise later names would
        // slip against fields_.
        names_.emplace_back(name ? name : u"");
    }
    for (std::size_t k = 0; k < names_.size(); ++k) {
        // Ordinals start at 1, since OLE DB keeps 0 for the bookmark: the person ID is 1 and the
        // first field 2.
        DBCOLUMNINFO column = text_Column(k + 1);
        column.pwszName = names_[k].data();
        column.columnid.uName.pwszName = names_[k].data();
        if (k > 0) {
            ComPtr<IClassInfo> info;
            if (SUCCEEDED(fields_[k - 1]->QueryInterface(IID_PPV_ARGS(&info))) && info && info->get_ClassId())
                column.columnid.uGuid.guid = *info->get_ClassId();
        }
        columns_.push_back(column);
    }
    return S_OK;
}

HRESULT CColumnSet::select_Table(REFCLSID classId, IFamilyTree* tree) {
    ComPtr<IObjectFactory> factory;
    if (!tree || FAILED(tree->QueryInterface(IID_PPV_ARGS(&factory))) || !factory) return E_NOINTERFACE;
    manager_ = nullptr;
    ComPtr<IUnknown> made;
    HRESULT hr = factory->create_Object(IID_ITableManager, &made);
    if (SUCCEEDED(hr)) hr = made ? made->QueryInterface(IID_PPV_ARGS(&manager_)) : E_FAIL;
    if (FAILED(hr)) return hr;
    ComPtr<ITableConfig> table;
    hr = manager_->find_Config(classId, &table);
    if (FAILED(hr)) return hr;
    // The columns change only here, once every earlier step has succeeded.
    return table ? build_ColumnInfo(table.Get()) : E_FAIL;
}

HRESULT CColumnSet::parse_TableId(const char16_t* text, IFamilyTree* tree) {
    const std::u16string_view whole = text ? std::u16string_view(text) : std::u16string_view();
    const std::size_t open = whole.find(u'{');
    if (open == std::u16string_view::npos) return E_FAIL;
    const std::size_t close = whole.find(u'}', open);
    if (close == std::u16string_view::npos) return E_FAIL;
    // CLSIDFromString needs the braces. For "ID-" and a braced id, open is 3 and close is 40, so
    // 38 characters are cut out.
    const std::u16string braced(whole.substr(open, close - open + 1));
    CLSID classId{};
    const HRESULT hr = CLSIDFromString(braced.c_str(), &classId);
    if (FAILED(hr)) return hr;
    return select_Table(classId, tree);
}

}  // namespace oledb_provider
