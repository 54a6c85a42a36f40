// A table configuration: its candidate fields, its columns, and the columns written to a settings store.
#include <cstdio>

#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/analysis/tables/CTableManager.h"
#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IAddress.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEventTypeMap.h"
#include "model/IFieldInfoList.h"
#include "model/IName.h"
#include "model/IObjectSequence.h"
#include "platform/com/EnumCursor.h"

namespace {

// A configuration picks its columns from a list of candidate fields and can write their class ids
// to a settings store. build takes the candidates from the manager's all-fields configuration, or
// else from a new person field catalog, and then fills fields_ by the requested kind. The other
// methods hand out fields_ or the configuration's name and class id, so build must run before the
// columns are asked for.
constexpr UINT kTextConfigKind = 4149;
constexpr char16_t kConfigSection[] = u"TableConfig";

// The sub-fields of a field in their order.
FieldList sub_Fields(IFieldInfo* field) {
    FieldList fields;
    ComPtr<IFieldInfoList> list;
    // A field whose list fails or is missing gives no sub-fields, and flatten_Fields then treats
    // it as a leaf.
    if (FAILED(field->get_Fields(&list)) || !list) return fields;
    for (com::CursorOf<IFieldInfoList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
        fields.emplace_back(cursor.get());
    return fields;
}

}  // namespace

// A leaf is added whatever the flags say. For a field N with leaves a and b, descend alone gives
// a, b; both flags give N, a, b; innerNodes alone gives N; neither flag gives nothing.
void flatten_Fields(IFieldInfo* field, FieldList* out, bool descend, bool innerNodes) {
    if (!field || !out) return;
    FieldList children = sub_Fields(field);
    if (children.empty()) {
        out->emplace_back(field);
        return;
    }
    if (innerNodes) out->emplace_back(field);
    if (descend)
        for (const auto& child : children)
            flatten_Fields(child.Get(), out, descend, innerNodes);
}

CTableConfig::CTableConfig(UINT nameText, const GUID& classId)
    : name_(core::load_String(nameText)), classId_(classId) {}

CTableConfig::~CTableConfig() = default;

HRESULT CTableConfig::build(Kind kind, IEventTypeMap* map, CTableManager* manager, ITableConfig* source) {
    // Sharing the candidates of the all-fields configuration means that the configurations use the
    // same description objects and one catalog.
    if (manager)
        if (CTableConfig* all = manager->find_AllFields()) candidates_ = all->fields();
    // Without a map and without shared candidates the list stays empty, and build can still
    // succeed with no columns.
    if (candidates_.empty() && map) {
        fieldSource_ = new_PersonFieldCatalog(map);
        // Plain pointers are enough here, because fieldSource_ holds the tree. The root comes
        // first, then each node before its children, and that becomes the candidates' order.
        std::vector<CFieldNode*> nodes;
        fieldSource_->collect_Nodes(&nodes);
        for (CFieldNode* node : nodes) {
            ComPtr<IFieldInfo> field;
            HRESULT hr = node->get_FieldInfo(&field);
            if (FAILED(hr)) return hr;
            candidates_.push_back(field);
        }
    }
    fields_.clear();
    switch (kind) {
        case Kind::AllFields:
            fields_ = candidates_;
            break;
        case Kind::NoFields:
            break;
        case Kind::NamesAndAddresses: {
            // Name fields come before address fields, each group in candidate order. They are then
            // flattened to their leaves, so the name or address field itself is not a column when
            // it has sub-fields.
            FieldList chosen = fields_For(IID_IName);
            for (auto& field : fields_For(IID_IAddress))
                chosen.push_back(std::move(field));
            for (const auto& field : chosen)
                flatten_Fields(field.Get(), &fields_, true, false);
            break;
        }
        case Kind::OfInterface:
            // The class id has two uses for this kind: it identifies the configuration and is also
            // the interface id that the chosen fields must have.
            fields_ = fields_For(classId_);
            break;
        case Kind::CopyOfSource: {
            ComPtr<IFieldInfoList> list;
            HRESULT hr = source ? source->get_Fields(&list) : E_INVALIDARG;
            if (FAILED(hr)) return hr;
            for (com::CursorOf<IFieldInfoList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
                fields_.emplace_back(cursor.get());
            break;
        }
    }
    return S_OK;
}

// Matches the id a field reports for its value type, not the interfaces it answers. Asking for
// IID_IDate, for instance, gives the fields described by kDateField; text and number fields report
// the id of IStringable.
FieldList CTableConfig::fields_For(const GUID& iid) const {
    FieldList fields;
    for (const auto& field : candidates_) {
        ComPtr<IClassInfo> info;
        if (SUCCEEDED(field->QueryInterface(IID_IClassInfo, &info)) && info && info->get_ClassId() &&
            *info->get_ClassId() == iid)
            fields.push_back(field);
    }
    return fields;
}

HRESULT CTableConfig::get_Fields(IFieldInfoList** fields) {
    return core::make_Collection(fields, get_Unknown(), core::NodeItems<FieldList, tables::AsIs>{&fields_});
}

bool CTableConfig::load_Settings(IProperties*) {
    return false;
}

bool CTableConfig::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(kConfigSection)) return false;
    bool written = store->write_Int(u"Count", static_cast<int>(fields_.size()));
    int item = 0;
    for (const auto& field : fields_) {
        ComPtr<IClassInfo> info;
        // Fields without a class id are passed over before item is counted up, so the keys run
        // Item0, Item1, Item2 without gaps.
        if (FAILED(field->QueryInterface(IID_IClassInfo, &info)) || !info || !info->get_ClassId()) continue;
        // Room for "Item", the ten digits of the largest int and the ending zero, 15 characters in
        // all.
        char key[16];
        std::snprintf(key, sizeof key, "Item%d", item++);
        std::u16string name(key, key + std::char_traits<char>::length(key));
        // The write stands before "&& written", so later items are still written after one has
        // failed, and the failure is remembered.
        written = store->write_Struct(name.c_str(), info->get_ClassId(), sizeof(GUID)) && written;
    }
    // pop_Section comes first so that the section is closed even when a write failed.
    return store->pop_Section() && written;
}

bool CTableConfig::Configure(HWND, IUnknown*, LONG_PTR) {
    return true;
}

const char16_t* CTableConfig::get_ClassName() {
    return name_.c_str();
}

const GUID* CTableConfig::get_ClassId() {
    return &classId_;
}

HRESULT CTableConfig::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CTableConfig::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextConfigKind);
    if (text) *text = name_.c_str();
    return S_OK;
}

HRESULT CTableConfig::get_Properties(IUnknown** collection) {
    return core::make_Collection(reinterpret_cast<IObjectSequence**>(collection), get_Unknown(),
                                 core::NodeItems<FieldList, tables::Asked<IObjectInfo>>{&fields_});
}

HRESULT CTableConfig::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = name_.c_str();
    return S_OK;
}
