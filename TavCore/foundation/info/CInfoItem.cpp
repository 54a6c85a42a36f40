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

namespace {}  // namespace

CInfoItem::CInfoItem(const char16_t* label, const char16_t* text)
    : label_(label ? label : u""), text_(text ? text : u""), isObject_(false) {}

CInfoItem::CInfoItem(const char16_t* label, IUnknown* object)
    : label_(label ? label : u""), object_(object), isObject_(true) {}

CInfoItem::~CInfoItem() = default;

HRESULT CInfoItem::query_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!isObject_) return E_FAIL;
    return object_ ? object_->QueryInterface(iid, out) : QueryInterface(iid, out);
}

HRESULT CInfoItem::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = label_.c_str();
    if (!isObject_) {
        if (display) *display = text_.c_str();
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
        *text = text_.c_str();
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

HRESULT make_InfoCollection(REFIID iid, const InfoRows& rows, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> items(rows.begin(), rows.end());
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    IObjectSequence* sequence = nullptr;
    HRESULT hr = core::make_Collection(&sequence, holder.Get(), core::HeldItems<IObjectInfo>{holder.Get()});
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
