// Decides what an export writes: which persons, and for each event type whether its events are written
// always, only for deceased persons or never. One filter per save; it caches its verdicts per person.
#pragma once

#include <map>
#include <set>
#include <string>

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEventTypeMap.h"
#include "TavCore/model/IExportSelection.h"
#include "TavCore/model/IFileEncoding.h"
#include "TavCore/model/IPersonManager.h"
#include "TavCore/personsets/PersonHashSet.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CExportFilter;
struct IEventType;
struct IProperties;

// The export state of one event type, made when its key is first looked up.
class EventExportRecord {
public:
    virtual ~EventExportRecord();
    virtual bool load(IProperties* store);
    virtual bool save(IProperties* store);

    BYTE noExport_ = 0;
    BYTE noLiving_ = 0;
    // Not counted.
    CExportFilter* filter_ = nullptr;
    std::u16string key_;
};

class CExportFilter : public IConfigurable,
                      public IFileEncoding,
                      public IExportSelection,
                      public IEventTypeMap,
                      public IPersonManager {
public:
    virtual ~CExportFilter();
    virtual HRESULT rebuild_Selection(IUnknown* scope);
    // Inserts every type the source enumerates.
    virtual HRESULT add_EventTypes(std::set<IEventType*>* types, IEventTypeMap* source);

    LONG refs_ = 0;
    std::u16string encoding_;
    com::ComPtr<IPersonManager> scope_;
    // Cached verdicts of is_Included and of the living test, and the members of the scope.
    PersonHashSet included_;
    PersonHashSet excluded_;
    PersonHashSet living_;
    PersonHashSet notLiving_;
    PersonHashSet selected_;
    BYTE dirty_ = 1;
    BYTE exportLiving_ = 1;
    // Keyed by GEDCOM tag, ordered by UTF-16 code units.
    std::map<std::u16string, EventExportRecord> eventTypes_;
};

HRESULT create_ExportFilter(IExportSelection** out);
