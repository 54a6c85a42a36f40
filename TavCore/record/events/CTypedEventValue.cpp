/*
 * Answers the icon, tag and label of a user-defined event by asking its type object, and falls
 * back to the base's icon or an empty string, not null, when there is no type or it gives no
 * answer.
 */
#include "TavCore/record/events/CTypedEventValue.h"

#include "model/IEventType.h"
#include "model/IIconSource.h"

CTypedEventValue::CTypedEventValue(IEventType* type) {
    type_ = type;
}

LONG CTypedEventValue::get_IconId() const {
    ComPtr<IIconSource> icon;
    LONG id = 0;
    if (type_ && SUCCEEDED(type_->QueryInterface(IID_PPV_ARGS(&icon))) && SUCCEEDED(icon->get_IconId(&id)))
        return id;
    return CEventValue::get_IconId();
}

const char16_t* CTypedEventValue::get_Tag() const {
    const char16_t* tag = nullptr;
    if (!type_ || FAILED(type_->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag) return u"";
    return tag;
}

const char16_t* CTypedEventValue::get_Label() const {
    const char16_t* label = nullptr;
    if (!type_ || FAILED(type_->get_DisplayText(&label)) || !label) return u"";
    return label;
}

HRESULT CTypedEventValue::get_EventType(IEventType** out) {
    // Set before the test, so a value without a type answers E_FAIL with a null pointer.
    if (!out) return E_POINTER;
    *out = type_.Get();
    if (!type_) return E_FAIL;
    type_->AddRef();
    return S_OK;
}
