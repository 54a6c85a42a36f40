// Decides what an export writes: which persons, and for each event type whether its events are written
// always, only for deceased persons or never. One filter per save; it caches its verdicts per person.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/PointerTable.h"
#include "model/IConfigurable.h"
#include "model/IEventTypeMap.h"
#include "model/IExportSelection.h"
#include "model/IFileEncoding.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/com/LeanObject.h"
#include "platform/win/types.h"

class CExportFilter;
struct IEventType;
struct IProperties;

// The export state of one event type, made when its key is first looked up.
class EventExportRecord {
public:
    virtual ~EventExportRecord();
    // False when the store has none of the record's values (a missing section).
    virtual bool load(IProperties* store);
    virtual bool save(IProperties* store);

    BYTE noExport_ = 0;
    BYTE noLiving_ = 0;
    // Not counted.
    CExportFilter* filter_ = nullptr;
    std::u16string key_;
};

// IUnknown is the IExportSelection face.
class CExportFilter final
    : public com::LeanObject<IExportSelection, IConfigurable, IFileEncoding, IEventTypeMap, IPersonManager> {
public:
    CExportFilter();
    virtual ~CExportFilter();
    CExportFilter(const CExportFilter&) = delete;
    CExportFilter& operator=(const CExportFilter&) = delete;

    // ---- IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ---- IFileEncoding
    HRESULT get_Encoding(const char16_t** name) override;
    HRESULT put_Encoding(const char16_t* name) override;
    HRESULT enum_Encodings(IStringList** out) override;

    // ---- IExportSelection
    HRESULT is_Included(IPerson* person) override;
    // A family is judged by the partners it has; one without partners passes.
    HRESULT is_FamilyEventIncluded(const char16_t* key, IFamily* family) override;
    HRESULT is_EventIncluded(const char16_t* key, IPerson* person) override;
    HRESULT get_ExportLiving() override;
    HRESULT get_EventState(const char16_t* key, LONG* state) override;
    HRESULT get_Selection(IObjectCollection** persons) override;
    HRESULT get_PersonScope(IPersonManager** scope) override;
    HRESULT put_ExportLiving(BOOL exportLiving) override;
    HRESULT put_EventState(const char16_t* key, LONG state) override;
    HRESULT put_PersonScope(IUnknown* scope) override;
    HRESULT get_EventTypeMap(IEventTypeMap** map) override;

    // ---- IEventTypeMap
    HRESULT enumerate(IEventTypeCollection** out) override;
    HRESULT find(const char16_t* tag, IEventType** out) override;
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override;

    // ---- IPersonManager: the selection
    HRESULT get_Persons(IObjectCollection** out) override;

    virtual HRESULT rebuild_Selection(IUnknown* scope);
    // Brings the person's verdicts into the cache ahead of a check.
    void prefetch_Verdicts(const IPerson* person) const { verdicts_.prefetch(person); }
    // Inserts every type the source enumerates.
    virtual HRESULT add_EventTypes(std::set<IEventType*>* types, IEventTypeMap* source);

    std::u16string encoding_;
    com::ComPtr<IPersonManager> scope_;
    // Per member of the scope and per person asked about: membership and the cached living test
    // (VerdictBits), so that a verdict costs one probe.
    PointerTable<IPerson, BYTE> verdicts_;
    // The members of the scope in its order, each once; persons belong to their tree and are not counted.
    std::vector<IPerson*> members_;
    BYTE dirty_ = 1;
    BYTE exportLiving_ = 1;
    // Keyed by GEDCOM tag, ordered by UTF-16 code units; looked up without making a key.
    using EventRecords = std::map<std::u16string, EventExportRecord, std::less<>>;
    EventRecords eventTypes_;

private:
    enum VerdictBits : BYTE { kMember = 1, kLivingKnown = 2, kLiving = 4 };
    // A record found for a key's address; the writer asks with the same few tag strings again and again.
    struct RecentKey {
        const char16_t* key = nullptr;
        EventRecords::value_type* entry = nullptr;
    };

    // Empties the caches and rebuilds the selection when the scope or the settings changed.
    void refresh();
    bool is_Living(IPerson* person);
    // The living test with its verdict cached in the person's bits.
    static bool is_Living(IPerson* person, BYTE& bits);
    // The key's record, made with the default state when missing.
    EventExportRecord& record_Of(const char16_t* key);

    // Indexed by the key's address; entries of eventTypes_ keep their addresses, and a hit is confirmed by
    // the text, as an address may come back with another text.
    static constexpr unsigned kRecentKeyBits = 5;
    std::array<RecentKey, 1u << kRecentKeyBits> recentKeys_{};
};

HRESULT create_ExportFilter(IExportSelection** out);
