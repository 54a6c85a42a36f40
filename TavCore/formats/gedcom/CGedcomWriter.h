// Turns objects of the data model into GEDCOM text. Objects are queued while they are added; finish() runs
// the queue through the emitters and writes the header, the collected sections and the trailer.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/formats/gedcom/WriteAhead.h"
#include "TavCore/record/values/CKeptLines.h"
#include "model/IExportBook.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomEmitterMap.h"
#include "model/IGedcomWriter.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CGedcomTextStream;
struct IEventType;
struct IExportSelection;
struct IObjectCollection;
struct IObjectInfo;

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

class CGedcomWriter final : public com::ComObject<IGedcomWriter, IFilterHolder, IPersonManager, IExportBook> {
public:
    // Without a registry the writer makes the standard one.
    CGedcomWriter(CGedcomTextStream* output, const char16_t* encoding, IUnknown* progressSource,
                  IGedcomEmitterMap* emitters);
    ~CGedcomWriter() override;

    // Runs the queue and writes the file into the output: the first failing pass's result, E_ABORT when the
    // writing was canceled, else S_OK. Once only: later calls answer E_UNEXPECTED and write nothing, and so
    // does every writing method then. A writer released without it writes nothing.
    HRESULT finish();
    // Queues the object once everything queued before it is written: a record nothing points to, such as a
    // source no one cites, follows the records the others are reached from. An object written by then is not
    // written again.
    void add_Last(REFIID iid, IUnknown* object);
    // The lines a file kept with the object whose line was written last (they must outlive the object's
    // writing): those below one of its lines are written below the line the object writes with the same
    // tag and value, the others by end_Kept, after what the object writes.
    // A person's lines name it as child: a kept FAMC line of a further pair of parents is written while
    // that family lists the person and after its parents' family, so that a read of the save links the
    // person with the same parents.
    void begin_Kept(const CKeptLines* lines, const core::CPerson* child = nullptr);
    void end_Kept();
    // Whole records written before the trailer, and the header lines of the program that wrote the file
    // read; they must outlive finish(), as must the tree, in which kept lines that point to a family find it.
    void set_KeptRecords(const CKeptLines* records, const CKeptLines* header, const core::CFamilyTree* tree) {
        keptRecords_ = records;
        keptHeader_ = header;
        keptTree_ = tree;
    }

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

    // The queue, the numbers and the look-ahead, for this library's emitters.
    gedcom::WriteAhead& ahead() { return ahead_; }
    // The selection held, without a reference; null without one.
    IExportSelection* selection() const { return selection_.Get(); }

private:
    // The event type joins the schema of the current section.
    void add_EventType(IUnknown* object);
    void hold_Selection(com::ComPtr<IExportSelection> selection);
    // The text of the line being built.
    std::u16string& line() { return *line_; }
    // Where the next line is built: at the end of the top section's text, or apart for the output stream.
    void target_Top();
    // The depth in decimal and a blank.
    void write_Level(LONG level);
    void end_Text();
    // Whether the header lines kept of the file read name its submitter; the save names its own else.
    bool has_KeptSubmitter() const;
    // The xref of a submitter record kept of the file read; empty when there is none.
    std::u16string kept_SubmitterXref() const;
    void write_Submitter();
    // Where a long piece of a value is cut for a CONC line: between two characters that are not blanks.
    std::size_t cut_Index(std::u16string_view piece);
    // The length of a value that is one line shorter than a cut, beginning with text; 0 for others, which
    // write_Continued writes.
    static std::size_t plain_Length(const char16_t* value);
    // write_Value without looking for kept lines.
    HRESULT write_PlainValue(const char16_t* tag, const char16_t* value);
    // A kept line at the level, as it was read, a family it points to spelled by its number; false, with
    // nothing written, when the save writes no such family (the line's sub-lines are then left out too).
    bool write_KeptLine(LONG level, const CKeptLines::Line& line);
    // The number of the family a kept line names; 0 when it has none in this save.
    LONG kept_FamilyNumber(const CKeptLines::Line& line);
    // Whether a kept line right below the owner is written: false for a FAMC line whose family no longer
    // lists the child, is its parents' family, or comes before that one.
    bool writes_KeptLine(const core::CPerson* child, const CKeptLines::Line& line);
    // The ordinal-th family of the two partners (CKeptLines::Line::familyOrdinal); null for none.
    core::CFamily* couple_Family(LONG husband, LONG wife, ULONG ordinal);
    // The number of that family in this save; 0 when it writes none.
    LONG family_Number(LONG husband, LONG wife, ULONG ordinal = 0);
    // The key a kept line's anchor is matched by: gedcom_AnchorKey, a family anchor spelled as the save
    // numbers the family.
    std::u16string kept_AnchorKey(const std::u16string& anchor);
    // The kept lines below the line just written at the depth, if the current owner has some: written now
    // (a value line), or when the line ends (opened).
    void match_Kept(const char16_t* tag, const char16_t* value, bool opened);
    // Writes the kept lines from the index on that lie below the anchor line of that index.
    void write_Anchored(std::size_t index, LONG childDepth);
    // The value with its continuation lines one level below `level`; a null tag continues an open line.
    void write_Continued(LONG level, const char16_t* tag, std::u16string_view value);

    // Either the output stream (the bottom entry) or a section's text.
    struct Section {
        CGedcomTextStream* stream;
        CSectionText* text;
        IID iid;
    };

    com::ComPtr<IGedcomEmitterMap> emitters_;
    gedcom::WriteAhead ahead_;
    CProgress progress_;
    std::u16string encoding_;
    // The bottom entry is the output stream under IID_IUnknown; the top one receives all writing.
    std::deque<Section> sections_;
    std::map<IID, CSectionText*, GuidBytesLess> buffers_;
    std::list<std::unique_ptr<CSectionText>> bufferOrder_;
    LONG depth_ = 0;
    std::map<IID, std::set<IEventType*>, GuidBytesLess> schema_;
    IID currentSection_ = IID_IUnknown;
    com::ComPtr<IExportSelection> selection_;
    bool canceled_ = false;
    bool finished_ = false;
    std::vector<std::pair<IID, com::ComPtr<IUnknown>>> last_;
    // A line for the output stream is built here and passed on when it ends.
    std::u16string streamLine_;
    // The line being built: streamLine_ or the end of the top section's last block.
    std::u16string* line_ = &streamLine_;
    // The top section's text; null while the output stream is on top.
    CSectionText* topText_ = nullptr;
    // The owners being written whose kept lines are pending, innermost last.
    struct KeptOwner {
        const CKeptLines* lines;
        const core::CPerson* child;
        // The depth of the owner's children.
        LONG depth;
        std::vector<bool> written;
        // The key of each line's anchor (gedcom_AnchorKey); empty for a line right below the owner.
        std::vector<std::u16string> keys;
        // Opened anchor lines of the owner with kept lines to write when they end: the line's index.
        std::vector<std::size_t> pending;
        std::vector<LONG> pendingDepth;
    };
    std::vector<KeptOwner> keptOwners_;
    const CKeptLines* keptRecords_ = nullptr;
    const CKeptLines* keptHeader_ = nullptr;
    // Whether the header named the save's own submitter record, which the file then ends with.
    bool ownSubmitter_ = false;
    const core::CFamilyTree* keptTree_ = nullptr;
};

// A new writer for the output stream, which must outlive finish(); encoding may be null (no CHAR line).
// emitters replaces the standard registry when given. E_INVALIDARG without memory.
HRESULT create_GedcomWriter(com::ComPtr<CGedcomWriter>& writer, CGedcomTextStream* output,
                            const char16_t* encoding, IUnknown* progressSource,
                            IGedcomEmitterMap* emitters = nullptr);
