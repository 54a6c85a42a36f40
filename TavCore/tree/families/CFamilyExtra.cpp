/*
 * Makes the rarer parts of a family when they are first asked for and keeps them for later calls.
 * Both getters reach the tree through the owning family and also work when it has none.
 */
#include "TavCore/tree/families/CFamilyExtra.h"

#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/events/EventHolder.h"
#include "TavCore/record/sources/CNumberedSourceList.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"

namespace core {

// sources_ is left null, so has_SourceList is false for the copy until its own get_Sources runs.
CFamilyExtra::CFamilyExtra(const CFamilyExtra& other, CFamily* owner)
    : owner_(owner),
      kept_(other.kept_),
      events_(other.events_ ? std::make_unique<CEventList>(*other.events_) : nullptr) {}

CFamilyExtra::~CFamilyExtra() = default;

HRESULT CFamilyExtra::get_Sources(ISourceable** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!sources_) {
        CFamilyTree* tree = owner_->tree();
        HRESULT hr = new_NumberedSourceList(tree ? static_cast<IFamilyTree*>(tree) : nullptr, &sources_);
        if (FAILED(hr)) return hr;
    }
    // The caller gets a reference of its own, while sources_ keeps the container for the next
    // call.
    return sources_->QueryInterface(out);
}

CEventList* CFamilyExtra::get_EventList(bool create) {
    if (events_ || !create) return events_.get();
    CFamilyTree* tree = owner_->tree();
    ComPtr<IEventTypeMap> types;
    // Without a tree or its family types, types stays null and the list is made without a type
    // map.
    if (tree && tree->data().familyTypes_) tree->data().familyTypes_->QueryInterface(IID_PPV_ARGS(&types));
    auto maker = [](IEventType* type) -> std::unique_ptr<EventHolder> {
        return std::make_unique<CValueHolder<CTypedEventValue>>(type);
    };
    events_ = std::make_unique<CEventList>(types.Get(), maker);
    return events_.get();
}

}  // namespace core
