#include "TavCore/foundation/info/CInfoItem.h"

#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "platform/text/format.h"

namespace {

// The label and the value, each followed by a null.
std::u16string join_Texts(const char16_t* label, const char16_t* text) {
    const std::u16string_view first = label ? label : u"";
    const std::u16string_view second = text ? text : u"";
    std::u16string texts;
    texts.reserve(first.size() + second.size() + 1);
    texts.append(first).push_back(u'\0');
    texts.append(second);
    return texts;
}

}  // namespace

CInfoItem::CInfoItem(const char16_t* label, const char16_t* text)
    : texts_(join_Texts(label, text)), textAt_(texts_.find(u'\0') + 1), isObject_(false) {}

CInfoItem::CInfoItem(const char16_t* label, IUnknown* object)
    : texts_(label ? label : u""), textAt_(texts_.size()), object_(object), isObject_(true) {}

CInfoItem::~CInfoItem() = default;

HRESULT CInfoItem::query_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!isObject_) return E_FAIL;
    return object_ ? object_->QueryInterface(iid, out) : QueryInterface(iid, out);
}

HRESULT CInfoItem::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = label();
    if (!isObject_) {
        if (display) *display = text();
        return S_OK;
    }
    if (display) *display = nullptr;
    ComPtr<IStringable> text;
    if (!object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&text))) || !text) return S_OK;
    const char16_t* value = nullptr;
    HRESULT hr = text->get_String(&value);
    if (display) *display = value;
    return hr;
}

HRESULT CInfoItem::get_Properties(IUnknown** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CInfoItem::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!isObject_) {
        *text = this->text();
        return S_OK;
    }
    ComPtr<IStringable> stringable;
    if (!object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable) return E_FAIL;
    return stringable->get_String(text);
}

HRESULT CInfoItem::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    ComPtr<IIconSource> source;
    if (!isObject_ || !object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&source))) || !source)
        return E_FAIL;
    return source->get_Icon(icon);
}

HRESULT CInfoItem::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = 0;
    ComPtr<IIconSource> source;
    if (!isObject_ || !object_ || FAILED(object_->QueryInterface(IID_PPV_ARGS(&source))) || !source)
        return E_FAIL;
    return source->get_IconId(id);
}

namespace {
void add_Row(InfoRows& rows, CInfoItem* item) {
    ComPtr<IObjectInfo> row(static_cast<IObjectInfo*>(item));
    rows.push_back(std::move(row));
}
}  // namespace

void add_InfoItem(InfoRows& rows, const char16_t* label, const char16_t* text) {
    add_Row(rows, new CInfoItem(label, text));
}

void add_InfoValue(InfoRows& rows, const char16_t* label, LONG value) {
    add_InfoItem(rows, label, text::format(u"%d", value).c_str());
}

void add_InfoFlag(InfoRows& rows, const char16_t* label, bool flag) {
    add_InfoItem(rows, label, core::load_String(flag ? core::kTextYes : core::kTextNo));
}

void add_InfoObject(InfoRows& rows, const char16_t* label, IUnknown* object) {
    ComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_PPV_ARGS(&identity));
    add_Row(rows, new CInfoItem(label, identity ? identity.Get() : object));
}

void add_ObjectInfo(InfoRows& rows, IUnknown* object) {
    ComPtr<IObjectInfo> info;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info))) && info)
        rows.push_back(std::move(info));
}

namespace {

using RowHolder = core::CVectorHolder<ComPtr<IObjectInfo>, InfoRows>;

// The rows of a holder, each handed out as its IObjectInfo.
struct HeldRows {
    const RowHolder* holder;
    LONG count() const { return static_cast<LONG>(holder->items().size()); }
    HRESULT get(LONG index, void** out) const {
        IObjectInfo* row = holder->items()[static_cast<std::size_t>(index)].Get();
        return row ? row->QueryInterface(com::iid_of<IObjectInfo>, out) : E_FAIL;
    }
};

}  // namespace

HRESULT make_InfoCollection(REFIID iid, const InfoRows& rows, void** out) {
    return make_InfoCollection(iid, InfoRows(rows), out);
}

HRESULT make_InfoCollection(REFIID iid, std::span<const ComPtr<IObjectInfo>> rows, void** out) {
    return make_InfoCollection(iid, InfoRows(rows.begin(), rows.end()), out);
}

HRESULT make_InfoCollection(REFIID iid, InfoRows&& rows, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto holder = com::make_object<RowHolder>(std::move(rows));
    IObjectSequence* sequence = nullptr;
    HRESULT hr = core::make_Collection(&sequence, holder.Get(), HeldRows{holder.Get()});
    if (FAILED(hr)) return hr;
    hr = sequence->QueryInterface(iid, out);
    sequence->Release();
    return hr;
}

HRESULT hash_TextOrZero(LONG* out, const char16_t* text) {
    if (!out) return E_POINTER;
    *out = text ? core::hash_StringW(text) : 0;
    return S_OK;
}

HRESULT set_Value(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}
