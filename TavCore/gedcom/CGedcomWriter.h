// Turns objects of the data model into GEDCOM text. Objects are queued while they are added; the last release
// runs the queue through the emitters and writes the header, the collected sections and the trailer.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/model/IExportBook.h"
#include "TavCore/model/IFilterHolder.h"
#include "TavCore/model/IGedcomEmitterMap.h"
#include "TavCore/model/IGedcomWriter.h"
#include "TavCore/model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CGedcomTextStream;
struct IEventType;
struct IExportSelection;

// Maps keyed by interface id order the ids by their 16 bytes as stored.
struct GuidBytesLess {
    bool operator()(const IID& a, const IID& b) const;
};

using GedcomObjectSets = std::map<IID, std::set<IUnknown*>, GuidBytesLess>;

class CGedcomWriter : public IGedcomWriter, public IFilterHolder, public IPersonManager, public IExportBook {
public:
    virtual ~CGedcomWriter();

    // Writes one object through its emitter inside the section of the id.
    virtual HRESULT write_InSection(REFIID iid, IUnknown* object);
    virtual HRESULT write_Text(const char16_t* tag, const char16_t* value);
    virtual HRESULT push_Section(REFIID iid);
    virtual HRESULT pop_Section();
    virtual HRESULT do_Nothing(IUnknown* argument);
    virtual HRESULT write_Header();
    virtual HRESULT write_HeaderContent();
    virtual HRESULT write_SchemaKind(const std::set<IEventType*>& types, const char16_t* tag);
    virtual HRESULT write_Schema();
    virtual HRESULT write_Trailer();
    virtual HRESULT write_All();
    virtual HRESULT copy_Section(CGedcomTextStream* output, CGedcomTextStream* buffer);
    virtual HRESULT flush_Sections(CGedcomTextStream* output);
    virtual HRESULT write_Group(REFIID iid, const std::set<IUnknown*>& objects);
    virtual HRESULT write_Batch(const GedcomObjectSets& batch);
    virtual HRESULT process_Queue();

    struct Section {
        CGedcomTextStream* stream;
        IID iid;
    };

    LONG refs_ = 0;
    com::ComPtr<IGedcomEmitterMap> emitters_;
    // Every object ever added, each held once with one reference.
    GedcomObjectSets all_;
    // The objects added since the current pass began.
    GedcomObjectSets* pending_ = nullptr;
    CProgress progress_;
    std::u16string encoding_;
    // The bottom entry is the output stream under IID_IUnknown; the top one receives all writing.
    std::deque<Section> sections_;
    std::map<IID, CGedcomTextStream*, GuidBytesLess> buffers_;
    std::list<std::unique_ptr<CGedcomTextStream>> bufferOrder_;
    LONG depth_ = 0;
    const char16_t* separator_ = u" ";
    std::map<IUnknown*, LONG> numbers_;
    std::map<IID, std::set<IEventType*>, GuidBytesLess> schema_;
    IID currentSection_ = IID_IUnknown;
    com::ComPtr<IExportSelection> selection_;
};

// A new writer for the output stream; encoding may be null (no CHAR line). E_INVALIDARG without memory.
HRESULT create_GedcomWriter(IGedcomWriter** writer, CGedcomTextStream* output, const char16_t* encoding,
                            IUnknown* progressSource);
