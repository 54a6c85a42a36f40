/*
 * Reads fields out of field sets, filters them by persons and wraps the result as a new field set.
 * restrict_FieldSet runs the whole path: fields_Of copies the references into a vector, has_Text
 * decides what stays, and make_FieldSet hands the rest out. The source set is only read.
 */
#include "TavDlgX/table/FieldSets.h"

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IEnumFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"

namespace {

// A set of fields handed out as a field set; its field list keeps it.
class CFieldSetObject final : public com::ComObject<IFieldSet> {
public:
    explicit CFieldSetObject(std::vector<ComPtr<IFieldInfo>> fields) : fields_(std::move(fields)) {}
    HRESULT get_Fields(IFieldInfoList** out) override {
        if (!out) return E_POINTER;
        // The list works on the address of fields_ and not on a copy, so the vector must stay
        // unchanged after construction.
        return core::make_Collection(
            out, get_Unknown(), core::NodeItems<std::vector<ComPtr<IFieldInfo>>, tables::AsIs>{&fields_});
    }

private:
    std::vector<ComPtr<IFieldInfo>> fields_;
};

bool has_Text(IFieldInfo* field, IUnknown* person) {
    const char16_t* text = nullptr;
    return SUCCEEDED(field->get_Text(&text, person)) && text && *text;
}

}  // namespace

HRESULT make_FieldSet(std::vector<ComPtr<IFieldInfo>> fields, IFieldSet** out) {
    if (!out) return E_POINTER;
    auto made = com::make_object<CFieldSetObject>(std::move(fields));
    *out = made ? made.Detach() : nullptr;
    return *out ? S_OK : E_INVALIDARG;
}

// A null set, a failed call and a set without fields all give an empty vector; callers cannot tell
// them apart.
std::vector<ComPtr<IFieldInfo>> fields_Of(IFieldSet* set) {
    std::vector<ComPtr<IFieldInfo>> fields;
    ComPtr<IFieldInfoList> list;
    if (!set || FAILED(set->get_Fields(&list)) || !list) return fields;
    for (com::CursorOf<IFieldInfoList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
        fields.emplace_back(cursor.get());
    return fields;
}

HRESULT restrict_FieldSet(IFieldSet** out, IPersonManager* persons, IFieldSet* set) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!persons || !set) return E_INVALIDARG;
    std::vector<ComPtr<IFieldInfo>> kept = fields_Of(set);
    ComPtr<IObjectCollection> members;
    HRESULT hr = persons->get_Persons(&members);
    if (FAILED(hr)) return hr;
    // Each person can only remove fields. With fields A, B and C, a first person without B and a
    // second without C leave A. Without persons nothing is removed, and if no field survives, the
    // result is an empty set, not an error.
    for (com::CursorOf<IObjectCollection> cursor(members.Get()); !cursor.at_End(); cursor.advance())
        std::erase_if(kept,
                      [&](const ComPtr<IFieldInfo>& field) { return !has_Text(field.Get(), cursor.get()); });
    return make_FieldSet(std::move(kept), out);
}
