// The event types of persons ('P') or families ('F'), one list of each per process, shared by every tree.
// Types are kept sorted by tag (without regard to case) and made on first request for a tag. Listeners of
// IChangeEvents advised at the list hear of every type it adds.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/record/events/CEventType.h"
#include "model/IConfigurable.h"
#include "model/IEventTypeMap.h"
#include "platform/com/ComObject.h"
#include "platform/com/StaticObject.h"
#include "streams/stringable.h"

struct IEventTypeCollection;

namespace core {

class CEventTypeList : public com::ComObject<IEventTypeMap, IConfigurable, IStringable>,
                       private com::IRelayHost {
public:
    // An empty list of the kind, not counted: it lives until destroy.
    static CEventTypeList* create(char16_t kind);
    static void destroy(CEventTypeList* list);

    char16_t kind() const { return kind_; }
    // The type of the tag, made and announced when the list has none; null when it cannot be made.
    CEventType* find_EventType(std::u16string_view tag);
    // The type of the tag, or null; makes nothing.
    CEventType* lookup(std::u16string_view tag) const;
    const std::vector<ComPtr<CEventType>>& types() const { return types_; }
    // The face through which the list announces its changes.
    IEventTypeList* get_Notify() { return &notify_; }

    // IEventTypeMap
    HRESULT enumerate(IEventTypeCollection** out) override;
    HRESULT find(const char16_t* tag, IEventType** out) override;
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override;

    // IConfigurable: the list is written, never read back.
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override { return false; }

    // IStringable: the list's name.
    HRESULT get_String(const char16_t** text) override;

protected:
    explicit CEventTypeList(char16_t kind);

private:
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }
    void* query_Face(REFIID iid) override;
    IConnectionPointContainer* get_RelayContainer() override;
    IUnknown* get_RelayIdentity() override { return get_Unknown(); }

    char16_t kind_;
    LONG nextNumber_ = 1;
    std::vector<ComPtr<CEventType>> types_;
    CInConnections connections_;
    CChangeRelay<IEventTypeList> notify_{this};
};

// A new read-only collection of event types over the items (each answering IEventType).
HRESULT make_EventTypeCollection(std::vector<ComPtr<IUnknown>> items, IEventTypeCollection** out);

}  // namespace core
