// Turns objects of the data model into GEDCOM text. Objects are queued while they are added; the last release
// runs the queue through the emitters and writes the header, the collected sections and the trailer.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/formats/gedcom/PointerTable.h"
#include "model/IExportBook.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomEmitterMap.h"
#include "model/IGedcomWriter.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

namespace core {
class CFamilyTree;
}  // namespace core
namespace gedcom {
class CoupleFamilies;
}  // namespace gedcom

class CExportFilter;
class CGedcomEmitter;
class CGedcomTextStream;
struct IEventType;
struct IExportSelection;
struct IPerson;
struct IObjectCollection;
struct IObjectInfo;

// Maps keyed by interface id order the ids by their 16 bytes as stored.
struct GuidBytesLess {
    bool operator()(const IID& a, const IID& b) const;
};

// The objects of each id, each once, in the order they were added; a group is ordered before it is written.
using GedcomObjectSets = std::map<IID, std::vector<IUnknown*>, GuidBytesLess>;

// The text of one section, kept in blocks so that growing never copies or re-touches what was written. Lines
// are written straight into the last block; a block holds whole lines only.
class CSectionText {
public:
    // The block the next line is to be appended to: the last one, or a new one when it is full. Valid until
    // the next call.
    std::u16string& line_Block();
    // Whether a line ended in the block leaves it full, so that the next needs line_Block.
    static bool is_Full(const std::u16string& block) { return block.size() + kRoom > kBlock; }
    void copy_To(CGedcomTextStream& output) const;
    std::size_t size() const;

private:
    // A line that finds the block nearly full goes to a new one; a longer line than the room left grows the
    // block, which is rare and copies only that block.
    static constexpr std::size_t kBlock = 32768;
    static constexpr std::size_t kRoom = 1024;

    std::vector<std::u16string> blocks_;
};

class CGedcomWriter final : public IGedcomWriter,
                            public IFilterHolder,
                            public IPersonManager,
                            public IExportBook {
public:
    // outcome, when not null, receives the result of the writing at the last release; without a registry
    // the writer makes the standard one.
    CGedcomWriter(CGedcomTextStream* output, const char16_t* encoding, IUnknown* progressSource,
                  HRESULT* outcome, IGedcomEmitterMap* emitters);
    virtual ~CGedcomWriter();
    CGedcomWriter(const CGedcomWriter&) = delete;
    CGedcomWriter& operator=(const CGedcomWriter&) = delete;

    // ---- IUnknown
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    // The last release writes the file and frees the writer.
    ULONG Release() override;

    // ---- IGedcomWriter
    HRESULT get_Number(IUnknown* object, LONG* number) override;
    HRESULT add_Object(REFIID iid, IUnknown* object) override;
    HRESULT get_Emitter(REFIID iid, IGedcomEmitter** emitter) override;
    HRESULT write_Line(REFIID iid, IUnknown* object, const char16_t* xref, const char16_t* tag,
                       const char16_t* value) override;
    HRESULT end_Line(REFIID iid, IUnknown* object) override;
    HRESULT write_Value(REFIID iid, IUnknown* object, const char16_t* tag, const char16_t* value) override;

    // ---- IFilterHolder and the filter operations of IExportBook
    HRESULT get_Filter(IExportSelection** filter) override;
    HRESULT put_Filter(IUnknown* filter) override;
    // ---- IPersonManager and IExportBook: not implemented
    HRESULT get_Persons(IObjectCollection** persons) override;
    HRESULT create_IndexList(IUnknown** indexList) override;
    HRESULT filter_Object(IObjectInfo** filtered, IObjectInfo* info) override;
    HRESULT check_Object(IObjectInfo* info, IUnknown* owner) override;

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
    virtual HRESULT copy_Section(CGedcomTextStream* output, CSectionText* buffer);
    virtual HRESULT flush_Sections(CGedcomTextStream* output);
    virtual HRESULT write_Group(REFIID iid, const std::vector<IUnknown*>& objects);
    virtual HRESULT write_Batch(const GedcomObjectSets& batch);
    virtual HRESULT process_Queue();

    // Brings the writer's entries of the object into the cache: its entry among the objects of the id that
    // was added to last (prefetch_Added), and its number (prefetch_Number).
    void prefetch_Entries(REFIID iid, const IUnknown* object) const {
        prefetch_Added(iid, object);
        prefetch_Number(object);
    }
    void prefetch_Added(REFIID iid, const IUnknown* object) const;
    void prefetch_Number(const IUnknown* object) const { numbers_.prefetch(object); }
    // Brings the object's face into the cache when it is not among the objects of the id that was added to
    // last, whose entry must be in the cache already: adding it reads its face.
    void prefetch_Unadded(REFIID iid, const IUnknown* object) const;
    // Brings the selection's verdicts of the person into the cache.
    void prefetch_Verdicts(const IPerson* person) const;
    // The selection held, without a reference; null without one.
    IExportSelection* selection() const { return selection_.Get(); }
    // Makes room for that many objects of the id, about to be added.
    void expect_Objects(REFIID iid, std::size_t count);
    // The index of the couples' further families, which the tree's emitter makes while it numbers the
    // families and the persons' emitter reads.
    gedcom::CoupleFamilies& couples() const { return *couples_; }
    // Told that every person of the tree was added under IID_IPerson; whether that was so. Such a person
    // added again needs not be.
    void added_AllPersonsOf(const core::CFamilyTree* tree) { allPersonsOf_ = tree; }
    bool has_AllPersonsOf(const core::CFamilyTree* tree) const { return tree && tree == allPersonsOf_; }

private:
    // Runs the queue and writes the file into the output; the result of the passes, E_ABORT after a cancel.
    HRESULT finish();
    // The text of the line being built.
    std::u16string& line() { return *line_; }
    // Where the next line is built: at the end of the top section's text, or apart for the output stream.
    void target_Top();
    // The depth in decimal and a blank.
    void write_Level(LONG level);
    void end_Text();
    // The length of a value that is one line shorter than a cut, beginning with text; 0 for others, which
    // write_Continued writes.
    static std::size_t plain_Length(const char16_t* value);
    // The value with its continuation lines one level below `level`; a null tag continues an open line.
    void write_Continued(LONG level, const char16_t* tag, std::u16string_view value);
    // The objects of a group in a fixed order: persons and sources by number, families by their number.
    // numbers receives the writer's numbers of a group of families in that order, else stays empty.
    std::vector<IUnknown*> ordered_Group(REFIID iid, const std::vector<IUnknown*>& objects,
                                         std::vector<LONG>& numbers);
    // Brings the memory of the objects some places after `at` into the cache and lets the emitter prepare
    // them, while the object at `at` is written.
    void look_Ahead(CGedcomEmitter* emitter, const std::vector<IUnknown*>& ordered, std::size_t at) const;

    // Either the output stream (the bottom entry) or a section's text.
    struct Section {
        CGedcomTextStream* stream;
        CSectionText* text;
        IID iid;
    };

    LONG refs_ = 0;
    com::ComPtr<IGedcomEmitterMap> emitters_;
    // Every object ever added of one id, each held once with one reference; only asked whether an object
    // is in.
    struct AddedObjects {
        PointerTable<IUnknown, bool> objects;
        // The virtual table of objects that are their own face of the id: objects of one class answer an
        // id with the same face, so the next ones need no query.
        const void* ownFace = nullptr;
    };
    std::map<IID, AddedObjects, GuidBytesLess> all_;
    // The objects added since the current pass began.
    GedcomObjectSets* pending_ = nullptr;
    // The sets of the id that was added to last; pending is null until the id is pending in this pass.
    struct RecentSets {
        IID iid;
        AddedObjects* all;
        std::vector<IUnknown*>* pending;
    } recent_ = {IID_NULL, nullptr, nullptr};
    CProgress progress_;
    std::u16string encoding_;
    // The bottom entry is the output stream under IID_IUnknown; the top one receives all writing.
    std::deque<Section> sections_;
    std::map<IID, CSectionText*, GuidBytesLess> buffers_;
    std::list<std::unique_ptr<CSectionText>> bufferOrder_;
    LONG depth_ = 0;
    [[maybe_unused]] const char16_t* separator_ = u" ";
    // Objects' numbers under their identity and under each pointer they were asked by.
    PointerTable<IUnknown, LONG> numbers_;
    LONG lastNumber_ = 0;
    std::map<IID, std::set<IEventType*>, GuidBytesLess> schema_;
    // The event types the schema of the section has, as they were added: most events are of a few types.
    struct MetTypes {
        IID section;
        std::vector<IUnknown*> types;
    } metTypes_ = {IID_NULL, {}};
    // The object being written and its number, when it has one.
    struct Writing {
        IUnknown* object;
        LONG number;
    } writing_ = {nullptr, 0};
    IID currentSection_ = IID_IUnknown;
    com::ComPtr<IExportSelection> selection_;
    std::unique_ptr<gedcom::CoupleFamilies> couples_;
    // The tree all of whose persons were added.
    const core::CFamilyTree* allPersonsOf_ = nullptr;
    // The selection when it is this library's filter, for the look-ahead.
    const CExportFilter* filter_ = nullptr;
    HRESULT* outcome_ = nullptr;
    bool canceled_ = false;
    // A line for the output stream is built here and passed on when it ends.
    std::u16string streamLine_;
    // The line being built: streamLine_ or the end of the top section's last block.
    std::u16string* line_ = &streamLine_;
    // The top section's text; null while the output stream is on top.
    CSectionText* topText_ = nullptr;
};

// A new writer for the output stream; encoding may be null (no CHAR line). E_INVALIDARG without memory.
// outcome, when given, receives at the last release the first failing pass's result, E_ABORT when the
// writing was canceled, else S_OK. emitters replaces the standard registry when given.
HRESULT create_GedcomWriter(IGedcomWriter** writer, CGedcomTextStream* output, const char16_t* encoding,
                            IUnknown* progressSource, HRESULT* outcome = nullptr,
                            IGedcomEmitterMap* emitters = nullptr);
