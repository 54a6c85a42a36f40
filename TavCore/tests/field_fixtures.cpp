/*
 * Builds an event-type map in memory from a plain list of tags and labels, so that catalog tests
 * can choose which event branches appear. The map wraps each entry in a small type object and
 * enumerates these in the given order, repeated tags included. Lookups by tag fail, so code under
 * test has to get its types by enumerating.
 */
#include "TavCore/tests/field_fixtures.h"

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IEnumEventTypes.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"

namespace coretest {

namespace {

class CFakeType final : public com::ComObject<IEventType> {
public:
    // Takes the entry by value and keeps it, because the text getters return pointers into it that
    // hold as long as this object lives.
    explicit CFakeType(FakeType type) : type_(std::move(type)) {}
    HRESULT get_DisplayText(const char16_t** text) override { return get_Caption(text); }
    HRESULT get_Caption(const char16_t** text) override {
        *text = type_.label.c_str();
        return S_OK;
    }
    HRESULT get_Definition(const char16_t** tag, const char16_t** shortLabel, const char16_t** longLabel,
                           const char16_t** description) override {
        // Each output is optional and skipped when null. Short and long label are the same text,
        // and the description is empty.
        if (tag) *tag = type_.tag.c_str();
        if (shortLabel) *shortLabel = type_.label.c_str();
        if (longLabel) *longLabel = type_.label.c_str();
        if (description) *description = u"";
        return S_OK;
    }
    HRESULT put_Definition(const char16_t*, const char16_t*, const char16_t*, const char16_t*) override {
        return E_NOTIMPL;
    }
    // S_FALSE is a success code meaning no, so callers must compare with S_OK instead of testing
    // for failure.
    HRESULT is_Standard() override { return S_FALSE; }
    HRESULT is_PersonType() override { return S_OK; }
    HRESULT is_Known() override { return S_OK; }
    HRESULT get_Map(IEventTypeMap** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }

private:
    FakeType type_;
};

class CFakeMap final : public com::ComObject<IEventTypeMap> {
public:
    // The entries are copied into objects here, so the caller's list may go away afterwards.
    explicit CFakeMap(const std::vector<FakeType>& types) {
        for (const FakeType& type : types)
            types_.emplace_back(com::make_object<CFakeType>(type));
    }
    HRESULT enumerate(IEventTypeCollection** out) override {
        // Every call makes a new holder from types_, which itself stays as it was for the next
        // enumeration.
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(types_);
        return core::make_Collection(out, holder.Get(), core::HeldItems<IEventType>{holder.Get()});
    }
    HRESULT find(const char16_t*, IEventType** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT get_EventType(const char16_t*, IEventType** out) override {
        *out = nullptr;
        return E_FAIL;
    }

private:
    std::vector<ComPtr<IUnknown>> types_;
};

}  // namespace

ComPtr<IEventTypeMap> make_Map(const std::vector<FakeType>& types) {
    return com::make_object<CFakeMap>(types);
}

}  // namespace coretest
