/*
 * Narrows a list of fields down to those that have something to show for a whole set of objects.
 * The filter only holds its two sources; the work happens anew on each request for the fields. The
 * result moves into a separate reference-counted set, so a list already handed out depends neither
 * on the filter's lifetime nor on sources set later.
 */
#include "TavDlgX/services/FieldFilter.h"

#include <list>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumObjects.h"
#include "model/IFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "platform/com/EnumCursor.h"
#include "streams/stringable.h"

namespace {

using FieldList = std::list<ComPtr<IFieldInfo>>;

// The kept fields; the list handed out and its enumerators hold it.
class CFieldSet final : public com::ComObject<IUnknown> {
public:
    explicit CFieldSet(FieldList fields) : fields_(std::move(fields)) {}
    const FieldList& fields() const { return fields_; }

private:
    FieldList fields_;
};

// A failing call, a null text and an empty text all count as no text.
bool gives_Text(IFieldInfo* field, IUnknown* object) {
    const char16_t* text = nullptr;
    return SUCCEEDED(field->get_Text(&text, object)) && text && *text;
}

class CFieldFilter final : public com::ComObject<IFieldFilter, IStringable> {
public:
    CFieldFilter(IObjectCollection* objects, IFieldInfoList* fields) { set_Sources(objects, fields); }

    HRESULT get_Fields(IFieldInfoList** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        FieldList kept;
        for (com::CEnumCursor<IEnumFieldInfo> field(fields_.Get()); !field.at_End(); field.advance())
            if (field.get()) kept.emplace_back(field.get());
        // Each object strikes out the fields it has no text for, and the loop ends early once none
        // is left. With no objects nothing is struck out, so all fields stay.
        for (com::CEnumCursor<IEnumObjects> object(objects_.Get()); !object.at_End() && !kept.empty();
             object.advance())
            kept.remove_if([&](const ComPtr<IFieldInfo>& f) { return !gives_Text(f.Get(), object.get()); });
        // The collection reads the nodes through a pointer into the set, so it gets the set's
        // IUnknown as the owner that keeps them alive.
        auto set = com::make_object<CFieldSet>(std::move(kept));
        return core::make_Collection(out, set->get_Unknown(),
                                     core::NodeItems<FieldList, tables::Asked<IFieldInfo>>{&set->fields()});
    }
    HRESULT set_Sources(IObjectCollection* objects, IFieldInfoList* fields) override {
        objects_ = objects;
        fields_ = fields;
        return S_OK;
    }

    // The text of the objects collection.
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        ComPtr<IStringable> named;
        // Without objects, or when the collection is not IStringable, there is no text to give.
        if (!objects_ || FAILED(objects_.As(&named)) || !named) return E_FAIL;
        return named->get_String(text);
    }

private:
    ComPtr<IObjectCollection> objects_;
    ComPtr<IFieldInfoList> fields_;
};

}  // namespace

HRESULT create_FieldFilter(IFieldFilter** out, IObjectCollection* objects, IFieldInfoList* fields) {
    if (!out) return E_POINTER;
    *out = com::make_object<CFieldFilter>(objects, fields).Detach();
    return S_OK;
}
