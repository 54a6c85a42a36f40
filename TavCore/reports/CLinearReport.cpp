/*
 * Writes a report in two passes, persons first and indices second. The first goes from the person
 * set to each person's filtered description, then to the families and their members; the second
 * goes from index to entry to person lines. A sink that is also a CEncodedLineSink receives whole
 * encoded rows, family blocks and person lines, while another sink gets text, styles and breaks
 * piece by piece. The state behind the encoded route (writtenFamilies_, captions_, lines_,
 * ranked_) is tied to one sink and is dropped when the pass that set it up ends. A missing
 * interface or collection counts as nothing to write and gives S_OK, whereas a failing sink or a
 * cancelled progress stops the run.
 */
#include "TavCore/reports/CLinearReport.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/export/CBook.h"
#include "TavCore/foundation/PersonFlatMap.h"
#include "TavCore/reports/IReportSink.h"
#include "TavCore/reports/PersonLines.h"
#include "TavCore/search/index/ClosureEntries.h"
#include "TavCore/search/index/IndexObjects.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "model/IEnumObjectInfo.h"
#include "model/IFamilyManager.h"
#include "model/IIndexes.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectInfo.h"
#include "model/IObjectSequence.h"
#include "model/IPersonManager.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace core {

namespace {

constexpr const char16_t* kBookSection = u"CBookImpl";
constexpr const char16_t* kReportSection = u"CLinearReport";
constexpr const char16_t* kMemberPrefix = u"- ";

// Calls visit for each item of the collection, stopping at the first failure, which it returns.
template <class Collection, class Visit>
HRESULT for_Each(Collection* collection, Visit visit) {
    // Null items are passed over, so visit may use its argument unchecked. Success codes other
    // than S_OK do not stop the walk and are not handed on.
    for (com::CEnumCursor<com::CollectionEnum<Collection>> cursor(collection); !cursor.at_End();
         cursor.advance()) {
        if (!cursor.get()) continue;
        const HRESULT hr = visit(cursor.get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// A missing collection, a failed call and a negative count all give 0. The callers cast the result
// to ULONG, where -1 would turn into 4294967295 progress steps.
LONG count_Of(auto* collection) {
    LONG count = 0;
    if (collection && FAILED(collection->get_Count(&count))) count = 0;
    return count < 0 ? 0 : count;
}

// Without a progress object the report cannot be cancelled.
bool cancelled(IProgressSrc* progress) {
    return progress && progress->is_Canceled() != 0;
}

// The text is borrowed. The reference taken here is released on return, so the object the caller
// still holds has to keep the characters alive until they are written.
const char16_t* text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) ||
        FAILED(stringable->get_String(&text)))
        return nullptr;
    return text;
}

// The store's section around the body; the result is that of popping it.
template <class Body>
bool in_Section(IProperties* store, const char16_t* section, Body body) {
    // Without a store nothing is pushed, so nothing may be popped either; the body is not run.
    if (!store) return false;
    store->push_Section(section);
    body();
    return store->pop_Section();
}

}  // namespace

// ---- CBookImpl

CBookImpl::CBookImpl(IPersonManager* persons) {
    // The result is not kept: book_ stays null when no book could be made, and the methods below
    // test for that before using it.
    create_Book(persons, IID_IReportBook, reinterpret_cast<void**>(book_.GetAddressOf()));
}

CBookImpl::~CBookImpl() = default;

// The book is reached through IConfigurable. If there is no book, or it lacks that interface, the
// section is still pushed and popped, so the store ends at the level where it started.
bool CBookImpl::load_Settings(IProperties* store) {
    return in_Section(store, kBookSection, [&] {
        ComPtr<IConfigurable> settings;
        if (book_ && SUCCEEDED(book_.As(&settings))) settings->load_Settings(store);
    });
}

bool CBookImpl::save_Settings(IProperties* store) {
    return in_Section(store, kBookSection, [&] {
        ComPtr<IConfigurable> settings;
        if (book_ && SUCCEEDED(book_.As(&settings))) settings->save_Settings(store);
    });
}

bool CBookImpl::Configure(HWND, IUnknown*, LONG_PTR) {
    return true;
}

// The query adds a reference, which the caller has to release. The out pointer is nulled first, so
// it holds no stale value when there is no book.
HRESULT CBookImpl::get_Book(IReportBook** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!book_) return E_FAIL;
    return book_->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CBookImpl::get_Selection(IExportSelection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return book_ ? book_->get_Filter(out) : E_FAIL;
}

// ---- CLinearReport

CLinearReport::CLinearReport(IPersonManager* persons) : CBookImpl(persons), persons_(persons) {}

CLinearReport::~CLinearReport() = default;

// The sections nest: the base pushes its own inside this one, so the book finds its settings under
// CLinearReport, then CBookImpl. Saving has to nest the same way, or the values would not be found
// again.
bool CLinearReport::load_Settings(IProperties* store) {
    return in_Section(store, kReportSection, [&] { CBookImpl::load_Settings(store); });
}

bool CLinearReport::save_Settings(IProperties* store) {
    return in_Section(store, kReportSection, [&] { CBookImpl::save_Settings(store); });
}

HRESULT CLinearReport::write_Report(IReportSink* sink, IProgressSrc* progress) {
    if (!sink) return E_INVALIDARG;
    // Every person's description gives its depth: kept for the whole report, each family is walked once.
    CDepthScope depths;
    // Two steps, one for the persons and one for the indices. A failure in the first pass, E_ABORT
    // included, leaves the indices unwritten.
    CProgressRange range(progress, 2, 0);
    range.Step();
    HRESULT hr = write_Persons(sink, progress);
    if (SUCCEEDED(hr)) {
        range.Step();
        hr = write_Indices(sink, progress);
    }
    return hr;
}

// Encoded family blocks waiting for the family's other partner, who takes the block; at most so many wait,
// the oldest dropped first. The families are held, so that no address names two of them. Families are found
// in a flat table by address, which keeps every family met (a block's place, or none once taken or dropped):
// a report looks up every family twice, and a node per family costs a cache miss or two more each time.
class CWrittenFamilies {
public:
    explicit CWrittenFamilies(CEncodedLineSink& sink) : sink_(sink) {}

    // The blocks hold bytes encoded by this sink, so write_Families compares it with its own sink
    // before it uses them.
    CEncodedLineSink& sink() const { return sink_; }
    // Moves the family's block into out; false when it is not waiting.
    bool take(IUnknown* family, std::string& out) {
        // The place is a pointer into the table, so release can mark the family as taken there
        // without a second lookup. The key stays in the table with kNone as its place.
        std::uint32_t* place = places_.find(family);
        if (!place || *place == kNone) return false;
        out = std::move(blocks_[*place]);
        release(*place);
        return true;
    }
    void add(IUnknown* family, std::string block) {
        // A place other than kNone means that a block is already waiting for this family; that one
        // is kept and the new one discarded.
        std::uint32_t* place = places_.insert(family, kNone).first;
        if (!place || *place != kNone) return;
        // Slots given back are used before blocks_ grows. If family F sits in slot 0 and is taken,
        // free_ holds 0 and the next family added goes into slot 0.
        if (free_.empty()) {
            *place = static_cast<std::uint32_t>(blocks_.size());
            blocks_.push_back(std::move(block));
        } else {
            *place = free_.back();
            free_.pop_back();
            blocks_[*place] = std::move(block);
        }
        // This reference keeps the family alive while its address serves as a key. It stays in the
        // queue after the block was taken, until it reaches the front.
        order_.emplace_back(family);
        if (order_.size() <= kLimit) return;
        // A family taken already is no longer waiting; one added again since is dropped early.
        if (std::uint32_t* oldest = places_.find(order_.front().Get()); oldest && *oldest != kNone)
            release(*oldest);
        // The place is kNone by now, whether taken earlier or released just above. Should the
        // family be freed and another object get its address, that one starts out as not waiting.
        order_.pop_front();
    }

private:
    // Counts the queued adds, taken families included. The queue reaches 16385 entries for a
    // moment before the front one goes, so blocks_ never has more than 16385 slots.
    static constexpr std::size_t kLimit = 16384;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Takes the place by reference because it must change the table's own entry: the slot number
    // goes to the free list first, then the entry becomes kNone.
    void release(std::uint32_t& place) {
        blocks_[place] = std::string();
        free_.push_back(place);
        place = kNone;
    }

    CEncodedLineSink& sink_;
    CPointerFlatMap<IUnknown, std::uint32_t> places_;
    std::vector<std::string> blocks_;
    std::vector<std::uint32_t> free_;
    std::deque<ComPtr<IUnknown>> order_;
};

// Sets up the encoded route for one pass over persons_. The same sink is kept under both of its
// interfaces, so that write_Caption can recognise it by comparing pointers instead of casting for
// each row.
HRESULT CLinearReport::write_Persons(IReportSink* sink, IProgressSrc* progress) {
    if (auto* encoded = dynamic_cast<CEncodedLineSink*>(sink)) {
        writtenFamilies_ = std::make_unique<CWrittenFamilies>(*encoded);
        captions_ = encoded;
        captionSink_ = sink;
    }
    const HRESULT hr = write_PersonSet(sink, persons_.Get(), progress);
    // Cleared whether or not the pass succeeded: the two raw pointers refer to the caller's sink,
    // which may be gone after this call, and the waiting blocks are of use to this pass alone.
    writtenFamilies_.reset();
    captions_ = nullptr;
    captionSink_ = nullptr;
    return hr;
}

// A set without a person collection is an empty report, not an error. Cancellation is tested
// before a person is begun, so a person already started is written with all its families unless
// the sink fails.
HRESULT CLinearReport::write_PersonSet(IReportSink* sink, IPersonManager* persons, IProgressSrc* progress) {
    ComPtr<IObjectCollection> collection;
    if (!persons || FAILED(persons->get_Persons(&collection)) || !collection) return S_OK;
    CProgressRange range(progress, static_cast<ULONG>(count_Of(collection.Get())), 0);
    return for_Each(collection.Get(), [&](IUnknown* person) -> HRESULT {
        if (cancelled(progress)) return E_ABORT;
        range.Step();
        HRESULT hr = write_Filtered(sink, person);
        ComPtr<IFamilyManager> families;
        // A person that does not offer IFamilyManager simply has no family part; the failed query
        // does not end up in hr.
        if (SUCCEEDED(hr) && SUCCEEDED(person->QueryInterface(IID_PPV_ARGS(&families))))
            hr = write_Families(sink, families.Get(), progress);
        return hr;
    });
}

HRESULT CLinearReport::write_Families(IReportSink* sink, IFamilyManager* families, IProgressSrc* progress) {
    ComPtr<IItemCollection> collection;
    if (!families || FAILED(families->get_Families(&collection)) || !collection) return S_OK;
    // Waiting blocks are used only when the sink passed in is the one they were encoded for. With
    // another sink, or outside write_Persons, each family is written afresh.
    CWrittenFamilies* written =
        writtenFamilies_ && &writtenFamilies_->sink() == dynamic_cast<CEncodedLineSink*>(sink)
            ? writtenFamilies_.get()
            : nullptr;
    return for_Each(collection.Get(), [&](IUnknown* family) -> HRESULT {
        // COM promises one IUnknown pointer per object, while pointers to its other interfaces may
        // differ. The key therefore has to be this identity, or the second partner would not find
        // the block.
        ComPtr<IUnknown> identity;
        if (!written || FAILED(family->QueryInterface(IID_PPV_ARGS(&identity))))
            return write_Family(sink, family, progress);
        std::string block;
        // With partners A and B, the family is written and stored under A, then taken and put out
        // as bytes under B. Taking removes the block, so a third meeting would write and store the
        // family again.
        if (written->take(identity.Get(), block)) return written->sink().put_Encoded(block);
        // The sink has to write the rows as well as copy them into block, since nothing below puts
        // the block out for the first partner.
        written->sink().capture_Into(&block);
        const HRESULT hr = write_Family(sink, family, progress);
        // Capturing ends before the result is looked at: block is a local, and the sink must not
        // keep its address after a failure or after the move.
        written->sink().capture_Into(nullptr);
        // Only a family written to its end is stored; a partial block would be repeated under the
        // other partner.
        if (SUCCEEDED(hr)) written->add(identity.Get(), std::move(block));
        return hr;
    });
}

HRESULT CLinearReport::write_Family(IReportSink* sink, IUnknown* family, IProgressSrc* progress) {
    HRESULT hr = write_Filtered(sink, family);
    ComPtr<IPersonManager> members;
    if (SUCCEEDED(hr) && SUCCEEDED(family->QueryInterface(IID_PPV_ARGS(&members))))
        hr = write_Members(sink, kMemberPrefix, members.Get(), progress);
    return hr;
}

// One paragraph for each member, the prefix followed by the member's text. Members without a text
// are left out, and a null prefix counts as empty.
HRESULT CLinearReport::write_Members(IReportSink* sink, const char16_t* prefix, IPersonManager* persons,
                                     IProgressSrc*) {
    ComPtr<IObjectCollection> collection;
    if (!persons || FAILED(persons->get_Persons(&collection)) || !collection) return S_OK;
    return for_Each(collection.Get(), [&](IUnknown* person) -> HRESULT {
        const char16_t* text = text_Of(person);
        if (!text) return S_OK;
        HRESULT hr = sink->put_Text(prefix ? prefix : u"");
        if (SUCCEEDED(hr)) hr = sink->put_Text(text);
        if (SUCCEEDED(hr)) hr = sink->put_Break(kBreakParagraph);
        return hr;
    });
}

// Objects without a description, and reports without a book, give no lines and S_OK. A CBook hands
// over its filtered captions one by one with their depth; any other book builds a filtered tree,
// which write_Info then walks. Both routes indent by one blank per level.
HRESULT CLinearReport::write_Filtered(IReportSink* sink, IUnknown* object) {
    ComPtr<IObjectInfo> info;
    if (!book_ || FAILED(object->QueryInterface(IID_PPV_ARGS(&info)))) return S_OK;
    auto* book = dynamic_cast<CBook*>(book_.Get());
    if (!book) {
        ComPtr<IObjectInfo> filtered;
        if (FAILED(book_->filter_Object(&filtered, info.Get())) || !filtered) return S_OK;
        return write_Info(sink, u"", filtered.Get());
    }
    // The book's own filter is walked without making the filtered tree.
    ComPtr<IUnknown> owner;
    info->query_Object(IID_IUnknown, reinterpret_cast<void**>(owner.GetAddressOf()));
    // Two pointers: the visit fits in the function object without an allocation for every object.
    const HRESULT hr = book->visit_FilteredCaptions(
        info.Get(), owner.Get(),
        [this, sink](IObjectInfo*, int depth, const char16_t* kind, const char16_t* text) {
            // Grows the table up to the depth asked for: with an empty table and depth 2 it adds
            // strings of 0, 1 and 2 blanks, and the last is used. The strings stay for later
            // objects. The depth must not be negative, as the cast would make it huge.
            while (prefixes_.size() <= static_cast<std::size_t>(depth))
                prefixes_.emplace_back(prefixes_.size(), u' ');
            return write_Caption(sink, prefixes_[static_cast<std::size_t>(depth)], kind, text);
        });
    return FAILED(hr) ? hr : S_OK;
}

// A node's own line comes before those of its sub-items, which are written by recursion.
// Properties that are not an IObjectSequence end the branch there.
HRESULT CLinearReport::write_Info(IReportSink* sink, const std::u16string& prefix, IObjectInfo* info) {
    if (!info) return S_OK;
    ComPtr<IUnknown> items;
    info->get_Properties(&items);
    HRESULT hr = write_Caption(sink, prefix, info);
    ComPtr<IObjectSequence> sequence;
    if (FAILED(hr) || !items || FAILED(items.As(&sequence))) return hr;
    // The top node has an empty prefix, its sub-items one blank, and theirs two.
    const std::u16string childPrefix = prefix + u" ";
    return for_Each(sequence.Get(), [&](IObjectInfo* item) { return write_Info(sink, childPrefix, item); });
}

HRESULT CLinearReport::write_Caption(IReportSink* sink, const std::u16string& prefix, IObjectInfo* info) {
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    info->get_Caption(&kind, &text);
    return write_Caption(sink, prefix, kind, text);
}

HRESULT CLinearReport::write_Caption(IReportSink* sink, const std::u16string& prefix, const char16_t* kind,
                                     const char16_t* text) {
    // A row of every object of every person: encoded at once where the sink can, not piece by piece.
    if (captions_ && sink == captionSink_) {
        std::string& out = captions_->encoded_Buffer();
        const std::size_t from = out.size();
        // from marks where this row begins in the shared buffer, so end_Encoded can tell the new
        // bytes from those before. When encode_Caption declines, the row is written in pieces
        // below, so it must not have left part of the row behind.
        if (captions_->encode_Caption(out, prefix, kind ? kind : u"", text))
            return captions_->end_Encoded(from);
    }
    HRESULT hr = sink->put_Text(prefix.c_str());
    if (SUCCEEDED(hr)) hr = sink->begin_Style(kStyleItalic);
    if (SUCCEEDED(hr)) hr = sink->put_Text(kind ? kind : u"");
    if (SUCCEEDED(hr)) hr = sink->end_Style();
    // A null text leaves the kind standing alone, without the colon; an empty text still gets it.
    // Kind "Name" with text "Ann" gives "Name: Ann".
    if (SUCCEEDED(hr) && text) {
        hr = sink->put_Text(u": ");
        if (SUCCEEDED(hr)) hr = sink->put_Text(text);
    }
    if (SUCCEEDED(hr)) hr = sink->put_Break(kBreakParagraph);
    return hr;
}

// Asks the book for a new index list and writes its indices in order. A book that yields no list
// leaves the report without this part, and the result is still S_OK.
HRESULT CLinearReport::write_Indices(IReportSink* sink, IProgressSrc* progress) {
    ComPtr<IUnknown> made;
    ComPtr<IIndexList> list;
    ComPtr<IIndexes> indexes;
    if (!book_ || FAILED(book_->create_IndexList(&made)) || !made || FAILED(made.As(&list)) ||
        FAILED(list->get_Indexes(&indexes)) || !indexes)
        return S_OK;
    std::unique_ptr<CPersonLines> lines;
    if (auto* encoded = dynamic_cast<CEncodedLineSink*>(sink))
        lines = std::make_unique<CPersonLines>(*encoded, kMemberPrefix);
    // Lends the local cache to write_Index, so that a person listed in several indices can share
    // one encoded line. It is null for a sink that takes no encoded lines.
    lines_ = lines.get();
    CProgressRange range(progress, static_cast<ULONG>(count_Of(indexes.Get())), 0);
    const HRESULT hr = for_Each(indexes.Get(), [&](IIndex* index) -> HRESULT {
        if (cancelled(progress)) return E_ABORT;
        range.Step();
        return write_Index(sink, index, progress);
    });
    // Must be cleared before the local cache is destroyed. It also tells later direct calls of
    // write_Index that no shared lines exist.
    lines_ = nullptr;
    ranked_.reset();
    return hr;
}

// Chooses among three routes. Kinds 19 and 20 of our own index class go to write_ClosureIndex, its
// other kinds to write_OwnIndex, both only with an encoding sink. Anything else is read through
// the index interfaces below.
HRESULT CLinearReport::write_Index(IReportSink* sink, IIndex* index, IProgressSrc* progress) {
    auto* own = dynamic_cast<CIndexObject*>(index);
    auto* encoded = dynamic_cast<CEncodedLineSink*>(sink);
    if (own && encoded && (own->index().kind() == 19 || own->index().kind() == 20)) {
        const HRESULT hr = write_ClosureIndex(sink, *own, *encoded, progress);
        // Kept only for the next index of the same write_Indices.
        if (!lines_) ranked_.reset();
        return hr;
    }
    if (own && encoded) {
        if (lines_ && &lines_->sink() == encoded) return write_OwnIndex(sink, *own, *lines_, progress);
        // Called on its own, or with another sink than the shared lines were made for: the lines
        // are encoded for this index alone.
        CPersonLines lines(*encoded, kMemberPrefix);
        return write_OwnIndex(sink, *own, lines, progress);
    }
    ComPtr<IIndexEntries> entries;
    // An index without entries gets no heading either.
    if (!index || FAILED(index->get_Entries(&entries)) || !entries || count_Of(entries.Get()) == 0)
        return S_OK;
    const char16_t* title = nullptr;
    index->get_Name(&title);
    HRESULT hr = sink->begin_Style(kStyleHeading1);
    if (SUCCEEDED(hr)) hr = sink->put_Text(title ? title : u"");
    if (SUCCEEDED(hr)) hr = sink->end_Style();
    if (SUCCEEDED(hr)) hr = sink->put_Break(kBreakParagraph);
    if (FAILED(hr)) return hr;
    return for_Each(entries.Get(), [&](IIndexEntry* entry) -> HRESULT {
        if (cancelled(progress)) return E_ABORT;
        HRESULT result = S_OK;
        // An entry without a text still has its members listed.
        if (const char16_t* text = text_Of(entry)) {
            result = sink->put_Text(text);
            if (SUCCEEDED(result)) result = sink->put_Break(kBreakParagraph);
        }
        ComPtr<IPersonManager> members;
        if (SUCCEEDED(result) && SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&members))))
            result = write_Members(sink, kMemberPrefix, members.Get(), progress);
        return result;
    });
}

// Expects sink and lines.sink() to be the same object, as write_Index ensures: titles and entry
// texts go through one interface and person lines through the other, and they must end up in one
// stream in this order. An index that cannot be rebuilt is left out.
HRESULT CLinearReport::write_OwnIndex(IReportSink* sink, CIndexObject& object, CPersonLines& lines,
                                      IProgressSrc* progress) {
    if (FAILED(object.rebuild())) return S_OK;
    const CIndex& index = object.index();
    // Freed when written, whatever the outcome: a report holds one index at a time.
    struct Release {
        CIndexObject& object;
        ~Release() { object.release_Entries(); }
    } release{object};
    if (index.count() == 0) return S_OK;
    const char16_t* title = nullptr;
    object.get_Name(&title);
    HRESULT hr = sink->begin_Style(kStyleHeading1);
    if (SUCCEEDED(hr)) hr = sink->put_Text(title ? title : u"");
    if (SUCCEEDED(hr)) hr = sink->end_Style();
    if (SUCCEEDED(hr)) hr = sink->put_Break(kBreakParagraph);
    if (FAILED(hr)) return hr;
    // The index's persons are handed to the cache before the loop, which then asks for their lines
    // one at a time.
    lines.add(std::span<CPerson* const>(index.persons().begin(), index.persons().end()));
    CEncodedLineSink& encoded = lines.sink();
    for (int i = 0; i < index.count(); ++i) {
        if (cancelled(progress)) return E_ABORT;
        const CIndexEntry& entry = index.entry(i);
        hr = sink->put_Text(entry.text.c_str());
        if (SUCCEEDED(hr)) hr = sink->put_Break(kBreakParagraph);
        for (CPerson* person : entry.persons) {
            // Leaves only the loop over the persons; the check after it ends the method with the
            // same error.
            if (FAILED(hr)) break;
            if (person) hr = encoded.put_Encoded(lines.line(person));
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CLinearReport::write_ClosureIndex(IReportSink* sink, CIndexObject& object, CEncodedLineSink& encoded,
                                          IProgressSrc* progress) {
    // As a rebuild would: an index without a source person manager has no entries.
    ComPtr<IPersonManager> source;
    if (!object.context() || FAILED(object.context()->QueryInterface(IID_PPV_ARGS(&source)))) return S_OK;
    ComPtr<IUnknown> identity;
    source->QueryInterface(IID_PPV_ARGS(&identity));
    // The ranked lines fit one sink and one source. The first closure index builds them and the
    // next reuses them when both match; otherwise they are made anew.
    if (!ranked_ || !ranked_->made_For(encoded, identity.Get())) {
        ranked_ = std::make_unique<CRankedLines>(encoded, kMemberPrefix, identity.Get());
        if (FAILED(ranked_->build(nullptr))) {
            // Half-built lines must not be found by the next index, which would take them for
            // finished ones; it tries a build of its own instead.
            ranked_.reset();
            return S_OK;
        }
    }
    // The flag is true for kind 20 and false for kind 19, and is the only difference between the
    // two here.
    CClosureEntries entries(ranked_->ranks(), object.index().kind() == 20);
    if (entries.count() == 0) return S_OK;
    const char16_t* title = nullptr;
    object.get_Name(&title);
    HRESULT hr = sink->begin_Style(kStyleHeading1);
    if (SUCCEEDED(hr)) hr = sink->put_Text(title ? title : u"");
    if (SUCCEEDED(hr)) hr = sink->end_Style();
    if (SUCCEEDED(hr)) hr = sink->put_Break(kBreakParagraph);
    // Each entry's bytes go straight into the sink's buffer: the closures are most of the report. A large
    // closure goes in slices, each handed on at once, so that the buffer stays near the sink's write size
    // instead of growing to the largest closure (megabytes in a large tree).
    constexpr std::size_t kSlice = 4096;
    for (std::size_t i = 0; SUCCEEDED(hr) && i < entries.count(); ++i) {
        if (cancelled(progress)) return E_ABORT;
        std::string& out = encoded.encoded_Buffer();
        // Taken before the entry's text is encoded, so the first slice hands on the text together
        // with the first members.
        std::size_t from = out.size();
        encoded.encode_Line(out, u"", entries.text(i));
        const std::span<const CRankedLines::Rank> members = entries.members(i);
        // With 10000 members the slices start at 0, 4096 and 8192 and hold 4096, 4096 and 1808.
        // Exactly 4096 members make one slice. An entry without members still passes through once,
        // which hands on its text.
        for (std::size_t at = 0;; at += kSlice) {
            ranked_->append_Lines(out, members.subspan(at, std::min(kSlice, members.size() - at)));
            hr = encoded.end_Encoded(from);
            if (FAILED(hr) || at + kSlice >= members.size()) break;
            // Read again because the sink may have emptied the buffer in end_Encoded; the old
            // start could then lie beyond its end.
            from = out.size();
        }
    }
    return hr;
}

}  // namespace core
