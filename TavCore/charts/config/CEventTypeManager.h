// The event types behind the tags of a configuration's event symbols, as the event symbols page lists them:
// a tag's type comes from the built-in person events, else the built-in family events.
#pragma once

#include "model/IEventTypeMap.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

class CGraphFeature;

class CEventTypeManager final : public com::ComObject<IEventTypeMap> {
public:
    // Holds the configuration (`owner`) that keeps `features` alive. A built-in list that cannot be had is
    // logged and left out.
    CEventTypeManager(IUnknown* owner, const CGraphFeature& features);

    // The types of the tags that have a symbol and a built-in type, in tag order.
    HRESULT enumerate(IEventTypeCollection** out) override;
    HRESULT find(const char16_t* tag, IEventType** out) override;
    // E_FAIL when the tag has no symbol or no built-in type.
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override;

private:
    HRESULT builtin_Type(const char16_t* tag, IEventType** out);

    com::ComPtr<IUnknown> owner_;
    const CGraphFeature& features_;
    com::ComPtr<IEventTypeMap> lists_[2];
};

}  // namespace TavGraph
