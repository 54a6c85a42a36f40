// Reading a GEDCOM file into a family tree: the record loop over the decoded text, the renumbering of persons
// whose number an earlier record took, and the link pass that turns the families' xrefs into persons. What
// the file gets wrong is listed in the core's message list; the read goes on.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomCharsetSniffer.h"
#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "TavCore/formats/gedcom/CXrefIndex.h"
#include "TavCore/formats/gedcom/GedcomEncodingChoice.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/KeptPointers.h"
#include "TavCore/formats/gedcom/PointerTable.h"
#include "TavCore/formats/gedcom/SharedNotes.h"
#include "TavCore/formats/gedcom/emitters/CoupleFamilies.h"
#include "TavCore/foundation/base/ViewIndex.h"
#include "TavCore/foundation/module/CMessageList.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IFeatureListCollection.h"
#include "model/IFeatureNotify.h"
#include "model/ISource.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/guard.h"
#include "platform/text/digest.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/scratcharena.h"
#include "streams/streams.h"

namespace core {

namespace {

constexpr const char* kReaderLog = "CFamilyTree::ReadGEDCOM";
constexpr const char16_t* kGedcomProblemSource = u".\\GedcomReader";
// The file is read in blocks of this many bytes: a megabyte file takes some 120 reads instead of 2,000.
// The charset sniffer looks at the first 512 bytes of the first block whatever its size.
constexpr ULONG kReaderUnits = 8192;
constexpr LONG kRecordRange = 1;
constexpr LONG kFamilyRange = 2;
constexpr std::size_t kCharactersPerRecord = 192;
// The read's own tables (the persons by xref, the pending families and links) take about two bytes for each
// character of the text; the scratch arena starts with that much, within these bounds.
constexpr std::size_t kScratchPerCharacter = 2;
constexpr std::size_t kLeastScratch = std::size_t(64) << 10;
constexpr std::size_t kMostFirstScratch = std::size_t(32) << 20;

enum : UINT {
    kTextLinking = 4115,
    kTextPlaceholder = 4148,
    kTextChecking = 4395,
    kTextNoLevel = 4880,
    kTextHugeLevel = 4881,
    kTextLevelJump = 4882,
    kTextCutLine = 4883,
    kTextZeroCharacter = 4884,
    kTextMissingRecord = 4885,
    kTextRenumbered = 4886,
    kTextFailedRecord = 4887,
    kTextDuplicateXref = 4888,
    kTextDroppedTag = 4889,
    kTextMoreDamage = 4890,
    kTextKeptTag = 4891,
    kTextRepairedCharacter = 4915,
    kTextUnknownCharset = 4916,
    kTextNoCharset = 4917,
    kTextNotTheCharset = 4918,
    kTextTrailerFirst = 4919,
    kTextNoRecordRead = 4920,
    kTextEmptyFamily = 4921,
    kTextNoTrailer = 4922,
};

void add_Problem(UINT id, ...) {
    va_list args;
    va_start(args, id);
    CCoreModule::get().get_Messages().add(vformat_String(id, args), kGedcomProblemSource);
    va_end(args);
}

// One entry for each tag, with the number of its lines: lines the tree could not keep, or kept unseen. Lines
// kept unseen lose nothing: their entries are marked as news (kReadNews), which the tree's read report leaves
// out (as it leaves out persons given new numbers).
void list_Tags(UINT text, const std::map<std::u16string, ULONG>& tags) {
    const BYTE flag = text == kTextKeptTag ? kReadNews : 0;
    for (const auto& [tag, count] : tags)
        CCoreModule::get().get_Messages().add(
            format_String(text, tag.empty() ? u"(ohne Tag)" : tag.c_str(), int(count)), kGedcomProblemSource,
            flag);
}

CKeptLines* kept_Records(void* tree) {
    return &static_cast<CFamilyTree*>(tree)->data().keptRecords_;
}

void list_Damage(const GedcomDamageList& damage) {
    for (const GedcomDamage& entry : damage) {
        UINT id = kTextNoLevel;
        switch (entry.kind) {
            case GedcomDamageKind::no_Level:
                id = kTextNoLevel;
                break;
            case GedcomDamageKind::huge_Level:
                id = kTextHugeLevel;
                break;
            case GedcomDamageKind::level_Jump:
                id = kTextLevelJump;
                break;
            case GedcomDamageKind::cut_Line:
                id = kTextCutLine;
                break;
            case GedcomDamageKind::zero_Character:
                id = kTextZeroCharacter;
                break;
        }
        add_Problem(id, int(entry.line));
    }
    // The rest of it in one entry: a file of zero bytes damages every line.
    constexpr unsigned long long kMostShown = std::numeric_limits<int>::max();
    if (damage.dropped()) add_Problem(kTextMoreDamage, int(std::min(damage.dropped(), kMostShown)));
}

// The set the file was read in, where its header did not name it rightly, and the lines whose bytes that set
// could not read.
void list_Encoding(const GedcomEncodingChoice& choice, const std::vector<ULONG>& repaired) {
    switch (choice.reason) {
        case GedcomEncodingReason::unknown_Char:
            add_Problem(kTextUnknownCharset, choice.charValue.c_str(), choice.encoding.c_str());
            break;
        case GedcomEncodingReason::no_Char:
            add_Problem(kTextNoCharset, choice.encoding.c_str());
            break;
        case GedcomEncodingReason::not_Utf8:
            add_Problem(kTextNotTheCharset, choice.charValue.empty() ? u"UTF-8" : choice.charValue.c_str(),
                        choice.encoding.c_str());
            break;
        default:
            break;
    }
    const std::size_t shown = std::min(repaired.size(), GedcomDamageList::kKept);
    for (std::size_t i = 0; i < shown; ++i)
        add_Problem(kTextRepairedCharacter, int(repaired[i]));
    if (repaired.size() > shown) add_Problem(kTextMoreDamage, int(repaired.size() - shown));
}

// Whether lines of the text were lost to damage: a last line without a break loses nothing.
bool loses_Lines(const GedcomDamageList& damage) {
    if (damage.dropped()) return true;
    return std::any_of(damage.begin(), damage.end(),
                       [](const GedcomDamage& entry) { return entry.kind != GedcomDamageKind::cut_Line; });
}

// Hands the stream library the set chosen before the read, whatever a mark of the bytes says.
class CChosenCharset final : public com::ComObject<ICharsetDetector> {
public:
    explicit CChosenCharset(const GedcomEncodingChoice& choice) : choice_(choice) {}

    HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE*, ULONG,
                           ICharsetDetector*) override {
        if (!name || !skip) return E_POINTER;
        *name = choice_.encoding.c_str();
        *skip = choice_.skip;
        return S_OK;
    }

private:
    const GedcomEncodingChoice& choice_;
};

// The whole stream's bytes from its current place on.
HRESULT read_AllBytes(IStream* stream, std::vector<BYTE>& bytes) {
    constexpr ULONG kBlock = ULONG(1) << 20;
    for (;;) {
        const std::size_t filled = bytes.size();
        bytes.resize(filled + kBlock);
        ULONG read = 0;
        const HRESULT hr = stream->Read(bytes.data() + filled, kBlock, &read);
        bytes.resize(filled + read);
        if (FAILED(hr)) return hr;
        if (!read) return S_OK;
    }
}

// Sorts the persons by number, keeping the order of equal numbers. A family's few children are sorted in
// place: the library's stable sort takes a buffer from the heap for each list.
void sort_ByIdStably(std::pmr::vector<CPerson*>& persons) {
    const auto before = [](const CPerson* a, const CPerson* b) { return a->id() < b->id(); };
    constexpr std::size_t kFewPersons = 32;
    if (persons.size() > kFewPersons) {
        std::stable_sort(persons.begin(), persons.end(), before);
        return;
    }
    for (std::size_t at = 1; at < persons.size(); ++at)
        for (std::size_t k = at; k > 0 && before(persons[k], persons[k - 1]); --k)
            std::swap(persons[k], persons[k - 1]);
}

// "@I12@", "@S7@": a record's pointer as the writer spells it.
std::u16string number_Xref(char16_t kind, LONG number) {
    std::u16string xref = u"@";
    xref += kind;
    for (char digit : std::to_string(number))
        xref += char16_t(digit);
    return xref += u'@';
}

// The parser of the reader: the header's SCHEMA record defines event types.
class CReaderParser final : public CGedcomParser {
public:
    bool read_Schema() override {
        read_EventTypeDefs(this);
        return true;
    }
};

// The progress of one range of the tree's status window; a null target shows nothing and never cancels.
class CStatusRange {
public:
    CStatusRange(IProgressSrc* target, LONG id, LONG maximum, UINT caption)
        : target_(target), id_(id), maximum_(maximum > 0 ? maximum : 1) {
        if (target_) target_->add_Range(id_, 0, maximum_, load_String(caption));
    }
    ~CStatusRange() {
        if (target_) target_->end_Range(id_);
    }
    CStatusRange(const CStatusRange&) = delete;
    CStatusRange& operator=(const CStatusRange&) = delete;

    // Shows the position in steps of one per cent.
    void set(LONG position) {
        const LONG percent = LONG((long long)(position)*100 / maximum_);
        if (!target_ || percent == shown_) return;
        shown_ = percent;
        target_->set_Pos(id_, position);
    }
    // Asks the target at the first call, at the first call of a new pass, and then once the shown step has
    // moved: an answer may pump the window's messages, which for every record would cost more than the read.
    bool cancelled() {
        if (!target_ || asked_ == shown_) return false;
        asked_ = shown_;
        return target_->is_Canceled() != S_OK;
    }
    // The next cancelled() asks, whatever was shown since.
    void new_Pass() { asked_ = kNotAsked; }

private:
    static constexpr LONG kNotAsked = -2;
    IProgressSrc* target_;
    LONG id_;
    LONG maximum_;
    LONG shown_ = -1;
    LONG asked_ = kNotAsked;
};

// Sorts the persons by number, keeping the file's order among equal numbers.
void sort_ByNumber(CPtrVector<CPerson>& persons) {
    core::sort_ByNumber(persons.begin(), persons.end());
}

// The same order as sort_ByNumber for a list whose first sortedCount persons are in order already, as the
// persons of the file are when linking appends the persons it makes: those are sorted and merged in, and the
// numbers of the others are read only where the two parts meet.
void sort_Appended(CPtrVector<CPerson>& persons, int sortedCount) {
    CPerson** const first = persons.begin();
    CPerson** const middle = first + std::clamp(sortedCount, 0, persons.count());
    CPerson** const last = persons.end();
    if (middle == last) return;
    core::sort_ByNumber(middle, last);
    if (middle == first || (*(middle - 1))->id() <= (*middle)->id()) return;
    // Stable: of equal numbers the sorted part's persons come first.
    std::inplace_merge(first, middle, last,
                       [](const CPerson* a, const CPerson* b) { return a->id() < b->id(); });
}

// The record line's xref, terminated in the parser's text; empty without one.
std::u16string_view xref_Of(const CGedcomParser& parser) {
    const char16_t* xref = parser.get_Line()->xref_;
    return xref ? std::u16string_view(xref) : std::u16string_view(u"");
}

struct PendingFamily {
    CFamily* family;
    FamilyRefs refs;
    std::u16string_view xref;
};

// A person's FAMC line: the child's xref and its family's, the person, and the family once found.
struct ChildLink {
    std::u16string_view child;
    std::u16string_view family;
    const CPerson* person = nullptr;
    const CFamily* found = nullptr;
};

// One read: the persons by their exact xref and the families waiting for their links.
class CGedcomRead {
public:
    // textLength, the characters of the parser's text, sizes the scratch arena.
    CGedcomRead(CFamilyTree& tree, IProgressSrc* progress, std::size_t textLength)
        : tree_(tree),
          progress_(progress),
          scratch_(std::clamp(textLength * kScratchPerCharacter, kLeastScratch, kMostFirstScratch)),
          persons_(&scratch_),
          families_(&scratch_),
          childLinks_(&scratch_),
          spouseFamilies_(&scratch_),
          hashed_(&scratch_) {}

    HRESULT read(CGedcomParser& parser);

private:
    void read_Person(CGedcomParser& parser);
    // Gives the persons whose xrefs hold no plain number the hashes of their xrefs, as parse_XrefId does, all
    // digested in step.
    void hash_Numbers();
    void read_FamilyRecord(CGedcomParser& parser);
    void read_Source(CGedcomParser& parser);
    void read_Note(CGedcomParser& parser);
    // Tells the listeners of every feature list that its list was reset: the read filled the lists anew.
    void finish_Read();
    void take_Title(const std::u16string& file);
    // A child that only its own FAMC line gives the family is added to the family's children.
    void unite_ChildLinks();
    // Gives every person whose number an earlier person took, or who has none, a free number.
    void renumber_Persons();
    void give_Numbers(const std::vector<CPerson*>& clashes);
    LONG free_Number();
    HRESULT link_Families();
    void report_AncestorLoops();
    // Kept lines point to records by the file's xrefs: persons and sources are written by their numbers,
    // notes into the places that point to them; a family's pointer is left out, as the save numbers the
    // families anew.
    void respell_KeptPointers();
    // Whether the family names a partner, and a child the file has.
    bool couple_Named(const FamilyRefs& refs) const;
    bool has_KnownChild(const FamilyRefs& refs) const;
    // The person of the xref; a pointer to a missing record makes the person, once per xref. Of an xref
    // given twice, the record whose FAMS line names the family.
    CPerson* resolve(std::u16string_view xref, LONG sex, std::u16string_view family = {});
    // The person of the xref as a partner (spouse) or a child of the family.
    CPerson* find_Member(std::u16string_view xref, std::u16string_view family, bool spouse) const;
    // A placeholder partner of the number, named by it.
    CPerson* placeholder(LONG sex, LONG number);
    bool is_Taken(LONG number) const;
    // Appends a person; the list is sorted again once linking is done.
    CPerson* add_Person(LONG number, LONG sex);

    CFamilyTree& tree_;
    IProgressSrc* progress_;
    // The read's own tables, given back whole when it ends: they fill megabytes of a large file, written
    // once, for which huge pages take far fewer faults than the heap's pages. A pass after the records
    // gives back its own tables in a scope, which it makes only when it grows none of the read's members.
    mem::CScratchArena scratch_;
    // Keys lie in the parser's text (or in the publishers' xrefs), which outlive the read.
    CXrefIndex<CPerson> persons_;
    std::pmr::vector<PendingFamily> families_;
    std::pmr::vector<ChildLink> childLinks_;
    std::vector<std::u16string_view> parentFamilies_;
    // The xrefs of the person's FAMS lines.
    std::vector<std::u16string_view> personSpouses_;
    // The xrefs of every FAMS line, whose families are looked up once all records are in; each ends in the
    // parser's text, as values do.
    std::pmr::vector<const char16_t*> spouseFamilies_;
    // A further record of an xref the file gave twice, with the families its FAMS and FAMC lines name: a
    // family that one of them names points to that record, not to the first of the xref.
    struct Duplicate {
        CPerson* person;
        std::vector<std::u16string_view> spouseOf, childOf;
    };
    std::unordered_map<std::u16string_view, std::vector<Duplicate>> duplicates_;
    // The persons numbered by the hashes of their xrefs, once these are digested.
    struct HashedPerson {
        CPerson* person;
        std::u16string_view xref;
    };
    std::pmr::vector<HashedPerson> hashed_;
    // The persons the text's length lets expect.
    std::size_t expectedPersons_ = 0;
    std::vector<PublisherRef> publishers_;
    CSharedNotes notes_;
    // The xrefs of the source records and the sources read from them, each once.
    std::unordered_set<std::u16string_view> sourceXrefs_;
    std::unordered_set<CSource*> sources_;
    // NOTE records nothing points to or can point to, which the tree has no place for.
    ULONG lostNotes_ = 0;
    // The record numbers after renumbering, sorted, and the numbers handed out since.
    std::vector<LONG> recordNumbers_;
    std::unordered_set<LONG> added_;
    LONG highest_ = 0;
    LONG lowestFree_ = 1;
    // The persons of the file, which renumbering leaves sorted.
    int numbered_ = 0;
    // The text of the placeholders' names, and the name of the latest one.
    std::u16string placeholderText_;
    std::u16string placeholderName_;
};

void CGedcomRead::read_Person(CGedcomParser& parser) {
    const std::u16string_view xref = xref_Of(parser);
    CPerson* person = nullptr;
    const std::size_t mark = notes_.mark();
    parentFamilies_.clear();
    personSpouses_.clear();
    // An xref without a plain number is hashed with the others once the records are in.
    LONG number = 0;
    const bool decimal = decimal_XrefId(parser.get_Line()->xref_, &number);
    const bool read =
        read_Individual(&parser, &person, &tree_, &notes_, &parentFamilies_, &number, &personSpouses_);
    for (const std::u16string_view family : personSpouses_)
        spouseFamilies_.push_back(family.data());
    if (!read || !tree_.data().persons_.array_Add(person)) {
        notes_.forget_Since(mark);
        delete person;
        log_Failed(kReaderLog);
        add_Problem(kTextFailedRecord, u"INDI", xref.data());
        return;
    }
    if (!decimal) {
        // A file has xrefs of one kind, as a rule: room for all of its persons at the first.
        if (hashed_.empty()) hashed_.reserve(2 * expectedPersons_);
        hashed_.push_back({person, xref});
    }
    if (xref.empty()) return;
    if (!persons_.insert(xref, person)) {
        add_Problem(kTextDuplicateXref, xref.data());
        duplicates_[xref].push_back({person, personSpouses_, parentFamilies_});
    }
    for (std::u16string_view family : parentFamilies_)
        childLinks_.push_back({xref, family, person});
}

void CGedcomRead::hash_Numbers() {
    if (hashed_.empty()) return;
    const mem::CScratchArena::Scope pass(scratch_);
    std::pmr::vector<std::u16string_view> xrefs(&scratch_);
    xrefs.reserve(hashed_.size());
    for (const HashedPerson& entry : hashed_)
        xrefs.push_back(entry.xref);
    std::pmr::vector<std::int32_t> numbers(hashed_.size(), &scratch_);
    text::hash_Names(xrefs.data(), xrefs.size(), numbers.data());
    for (std::size_t index = 0; index < hashed_.size(); ++index)
        hashed_[index].person->set_Id(LONG(numbers[index]));
    hashed_.clear();
}

void CGedcomRead::read_FamilyRecord(CGedcomParser& parser) {
    const std::u16string_view xref = xref_Of(parser);
    PendingFamily pending{nullptr, {}, xref};
    const std::size_t mark = notes_.mark();
    if (!read_Family(&pending.family, &pending.refs, &parser, &tree_, &notes_) ||
        !tree_.data().families_.array_Add(pending.family)) {
        notes_.forget_Since(mark);
        delete pending.family;
        log_Failed(kReaderLog);
        add_Problem(kTextFailedRecord, u"FAM", xref.data());
        return;
    }
    families_.push_back(std::move(pending));
}

// A source record that fails is passed over like a person: what was read stays.
void CGedcomRead::read_Source(CGedcomParser& parser) {
    const std::u16string_view xref = xref_Of(parser);
    ComPtr<ISource> source;
    HRESULT hr =
        read_SourceRecord(static_cast<ISourceable*>(&tree_), &parser, &source, &publishers_, &notes_);
    if (SUCCEEDED(hr)) {
        if (!xref.empty()) sourceXrefs_.insert(xref);
        if (auto* own = dynamic_cast<CSource*>(source.Get())) sources_.insert(own);
        return;
    }
    log_Failure(kReaderLog, hr);
    add_Problem(kTextFailedRecord, u"SOUR", xref.data());
}

void CGedcomRead::read_Note(CGedcomParser& parser) {
    const std::u16string_view xref = xref_Of(parser);
    if (read_NoteRecord(&parser, notes_)) return;
    ++lostNotes_;
    if (!xref.empty()) add_Problem(kTextDuplicateXref, xref.data());
}

void CGedcomRead::finish_Read() {
    ComPtr<IFeatureCatalog> catalog;
    ComPtr<IFeatureListCollection> lists;
    LONG count = 0;
    if (FAILED(tree_.QueryInterface(IID_PPV_ARGS(&catalog))) || FAILED(catalog->get_Lists(&lists)) ||
        FAILED(lists->get_Count(&count)))
        return;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IFeatureList> list;
        ComPtr<IFeatureNotify> notify;
        if (SUCCEEDED(lists->get_Item(index, &list)) &&
            SUCCEEDED(list->QueryInterface(IID_PPV_ARGS(&notify))))
            notify->OnFeaturesReset(list.Get());
    }
}

void CGedcomRead::take_Title(const std::u16string& file) {
    const std::size_t dot = file.rfind(u'.');
    tree_.data().title_ = dot == std::u16string::npos ? file : file.substr(0, dot);
}

void CGedcomRead::unite_ChildLinks() {
    if (childLinks_.empty() && spouseFamilies_.empty()) return;
    const mem::CScratchArena::Scope pass(scratch_);
    // The first family of an xref is the one its pointers name.
    CViewIndex<std::size_t> byXref(&scratch_);
    byXref.reserve(families_.size());
    for (std::size_t index = 0; index < families_.size(); ++index)
        if (!families_[index].xref.empty()) byXref.insert(families_[index].xref, index);
    // Relations come from the families: a FAMS line of a family the file lacks gives nothing.
    for (const char16_t* family : spouseFamilies_)
        if (!byXref.find(text::view(family))) add_Problem(kTextMissingRecord, family);
    spouseFamilies_.clear();
    // The children of long lists by family; an empty xref marks a family whose list is in.
    constexpr std::size_t kShortChildList = 16;
    struct ListedHash {
        std::size_t operator()(const std::pair<std::size_t, std::u16string_view>& entry) const {
            return std::hash<std::u16string_view>()(entry.second) * 31 + entry.first;
        }
    };
    std::unordered_set<std::pair<std::size_t, std::u16string_view>, ListedHash> listed;
    for (ChildLink& link : childLinks_) {
        const std::size_t* found = byXref.find(link.family);
        if (!found) {
            add_Problem(kTextMissingRecord, link.family.data());
            continue;
        }
        link.found = families_[*found].family;
        std::vector<std::u16string_view>& children = families_[*found].refs.children;
        if (children.size() < kShortChildList) {
            if (std::find(children.begin(), children.end(), link.child) == children.end())
                children.push_back(link.child);
            continue;
        }
        // A long list is looked up in a set of its own: a family of 100,000 children took minutes.
        if (listed.emplace(*found, std::u16string_view()).second)
            for (const std::u16string_view child : children)
                listed.emplace(*found, child);
        if (listed.emplace(*found, link.child).second) children.push_back(link.child);
    }
}

bool CGedcomRead::is_Taken(LONG number) const {
    return std::binary_search(recordNumbers_.begin(), recordNumbers_.end(), number) || added_.count(number);
}

LONG CGedcomRead::free_Number() {
    LONG number = 0;
    if (highest_ < std::numeric_limits<LONG>::max()) {
        number = ++highest_;
    } else {
        // The numbers reach the top: the lowest gap, which exists while fewer than 2^31 - 1 persons are read.
        while (is_Taken(lowestFree_))
            ++lowestFree_;
        number = lowestFree_;
    }
    added_.insert(number);
    return number;
}

CPerson* CGedcomRead::add_Person(LONG number, LONG sex) {
    std::unique_ptr<CPerson> person(new (std::nothrow) CPerson(&tree_, number));
    if (!person || !tree_.data().persons_.array_Add(person.get())) return nullptr;
    person->set_Sex(sex);
    added_.insert(number);
    highest_ = std::max(highest_, number);
    return person.release();
}

void CGedcomRead::renumber_Persons() {
    CPtrVector<CPerson>& persons = tree_.data().persons_;
    // The file's order stays among equal numbers: the first record keeps its number.
    sort_ByNumber(persons);
    // Persons linking makes come after these.
    numbered_ = persons.count();
    std::vector<CPerson*> clashes;
    recordNumbers_.reserve(std::size_t(persons.count()));
    LONG previous = 0;
    for (CPerson* person : persons) {
        if (person->id() > 0 && person->id() != previous) {
            previous = person->id();
            recordNumbers_.push_back(previous);
        } else {
            clashes.push_back(person);
        }
    }
    highest_ = recordNumbers_.empty() ? 0 : recordNumbers_.back();
    if (clashes.empty()) return;
    give_Numbers(clashes);
    sort_ByNumber(persons);
}

void CGedcomRead::give_Numbers(const std::vector<CPerson*>& clashes) {
    // The record's xref names the person in the message.
    std::unordered_map<const CPerson*, const char16_t*> xrefs;
    for (const CPerson* person : clashes)
        xrefs.emplace(person, u"");
    persons_.for_Each([&](std::u16string_view xref, const CPerson* person) {
        auto clash = xrefs.find(person);
        if (clash != xrefs.end()) clash->second = xref.data();
    });
    for (CPerson* person : clashes) {
        const LONG before = person->id();
        const LONG number = free_Number();
        person->set_Id(number);
        // The person keeps everything but the number it clashed with: news, no warning.
        CCoreModule::get().get_Messages().add(
            format_String(kTextRenumbered, xrefs[person], int(before), int(number)), kGedcomProblemSource,
            kReadNews);
    }
}

CPerson* CGedcomRead::placeholder(LONG sex, LONG number) {
    CPerson* person = add_Person(number, sex);
    if (!person) return nullptr;
    // The placeholder text and the number, as "%s%d" spells them; the text is loaded once a read.
    if (placeholderText_.empty()) placeholderText_ = load_String(kTextPlaceholder);
    char digits[std::numeric_limits<int>::digits10 + 3];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), int(number)).ptr;
    placeholderName_.assign(placeholderText_);
    for (const char* digit = digits; digit != end; ++digit)
        placeholderName_ += char16_t(*digit);
    person->set_Names(placeholderName_.c_str(), u"");
    person->set_Placeholder(true);
    return person;
}

void CGedcomRead::respell_KeptPointers() {
    const mem::CScratchArena::Scope pass(scratch_);
    // A family is named by its partners, whose numbers a save keeps.
    CViewIndex<const CFamily*> families(&scratch_);
    families.reserve(families_.size());
    for (const PendingFamily& family : families_)
        if (!family.xref.empty()) families.insert(family.xref, family.family);
    // Which of its couple's families each further family is, from an index made on first need: few files
    // point to a family from lines no reader takes.
    std::unordered_map<const CFamily*, ULONG> ordinals;
    bool ordered = false;
    auto ordinal_Of = [&](const CFamily* family) {
        if (!ordered) {
            ordered = true;
            std::unordered_map<const CFamily*, ULONG> further;
            gedcom::CoupleFamilies::visit_Listed(tree_, [&](CFamily* each, const CFamily* listed) {
                if (listed && listed != each) ordinals.emplace(each, ++further[listed]);
            });
        }
        const auto found = ordinals.find(family);
        return found != ordinals.end() ? found->second : ULONG(0);
    };
    const Respell respell = [&](std::u16string_view xref) {
        using Kind = PointerSpelling::Kind;
        if (const CPerson* person = persons_.find(xref))
            return PointerSpelling{Kind::pointer, number_Xref(u'I', person->id())};
        if (sourceXrefs_.count(xref))
            return PointerSpelling{Kind::pointer,
                                   number_Xref(u'S', parse_XrefId(std::u16string(xref).c_str()))};
        if (const CFamily* const* family = families.find(xref)) {
            const CFamily* named = *family;
            if (!named || (!named->husband() && !named->wife())) return PointerSpelling{Kind::dropped, {}};
            return PointerSpelling{Kind::family,
                                   {},
                                   named->husband() ? named->husband()->id() : 0,
                                   named->wife() ? named->wife()->id() : 0,
                                   ordinal_Of(named)};
        }
        if (const std::u16string* text = notes_.find(xref)) return PointerSpelling{Kind::text, *text};
        return PointerSpelling{};
    };
    auto respell_Event = [&](CEventValue& event) {
        if (event.find_KeptLines()) respell_Pointers(event.kept_Lines(), respell);
    };
    auto respell_Events = [&](const CEventList* events) {
        for (std::size_t index = 0; events && index < events->count(); ++index)
            if (CEventValue* value = events->at(index)->event_Value()) respell_Event(*value);
    };
    // The xref of the family a child was linked into, from an index made on first need: most files keep no
    // line below a FAMC line.
    std::unordered_map<const CFamily*, std::u16string_view> familyXrefs;
    // What lay below the FAMC lines of families a child is not linked into, listed as lost.
    std::map<std::u16string, ULONG> unlinked;
    auto parent_FamilyXref = [&](const CPerson* child) {
        if (familyXrefs.empty())
            for (const PendingFamily& family : families_)
                if (family.family && !family.xref.empty()) familyXrefs.emplace(family.family, family.xref);
        const CFamily* parents =
            child->father() && child->mother() ? child->father()->find_FamilyWith(child->mother()) : nullptr;
        const auto found = parents ? familyXrefs.find(parents) : familyXrefs.end();
        return found != familyXrefs.end() ? found->second : std::u16string_view();
    };
    // The children with a FAMC line of a family other than their parents' (a further pair of parents, as an
    // adoption): the xrefs of their FAMC lines and of their parents' family. A child's links lie together.
    struct ParentLinks {
        std::vector<std::u16string_view> families;
        std::u16string_view linked;
    };
    std::unordered_map<const CPerson*, ParentLinks> furtherParents;
    auto is_ParentsOf = [](const CFamily* family, const CPerson* child) {
        return child->father() && child->mother() && family->is_Partner(child->father()) &&
               family->is_Partner(child->mother());
    };
    for (std::size_t first = 0, end = 0; first < childLinks_.size(); first = end) {
        const CPerson* child = childLinks_[first].person;
        bool further = false;
        for (end = first; end < childLinks_.size() && childLinks_[end].person == child; ++end)
            further = further || (childLinks_[end].found && !is_ParentsOf(childLinks_[end].found, child));
        if (!further) continue;
        ParentLinks links;
        for (std::size_t at = first; at < end; ++at) {
            links.families.push_back(childLinks_[at].family);
            if (links.linked.empty() && childLinks_[at].found && is_ParentsOf(childLinks_[at].found, child))
                links.linked = childLinks_[at].family;
        }
        if (links.linked.empty()) links.linked = parent_FamilyXref(child);
        furtherParents.emplace(child, std::move(links));
    }
    const std::vector<std::u16string_view> noFamilies;
    auto is_Known = [&](std::u16string_view xref) { return families.find(xref) != nullptr; };
    for (CPerson* person : tree_.persons()) {
        PersonDetails& details = person->details();
        for (CEventValue* event :
             {static_cast<CEventValue*>(&details.birth), static_cast<CEventValue*>(&details.christening),
              static_cast<CEventValue*>(&details.death), static_cast<CEventValue*>(&details.burial)})
            respell_Event(*event);
        const auto further = furtherParents.empty() ? furtherParents.end() : furtherParents.find(person);
        CPersonExtra* extra = further != furtherParents.end()
                                  ? person->extra()
                                  : const_cast<CPersonExtra*>(person->find_Extra());
        if (!extra) continue;
        if (further != furtherParents.end())
            respell_ParentFamilies(extra->kept_Lines(), further->second.linked, further->second.families,
                                   is_Known, unlinked);
        else if (extra->kept_Lines().has_Anchored())
            respell_ParentFamilies(extra->kept_Lines(), parent_FamilyXref(person), noFamilies, is_Known,
                                   unlinked);
        if (!extra->kept_Lines().empty()) {
            respell_FamilyAnchors(extra->kept_Lines(), [&](std::u16string_view xref) {
                const CFamily* const* family = families.find(xref);
                const CFamily* named = family ? *family : nullptr;
                if (!named || !named->husband() || !named->wife()) return FamilyOfCouple{};
                return FamilyOfCouple{named->husband()->id(), named->wife()->id(), ordinal_Of(named)};
            });
            respell_Pointers(extra->kept_Lines(), respell);
        }
        respell_Events(extra->events());
    }
    for (CFamily* family : tree_.families()) {
        for (CEventValue* event : {static_cast<CEventValue*>(&family->marriage()),
                                   static_cast<CEventValue*>(&family->engagement()),
                                   static_cast<CEventValue*>(&family->divorce())})
            respell_Event(*event);
        CFamilyExtra* extra = const_cast<CFamilyExtra*>(family->find_Extras());
        if (!extra) continue;
        if (!extra->kept_Lines().empty()) respell_Pointers(extra->kept_Lines(), respell);
        respell_Events(extra->get_EventList(false));
    }
    for (CSource* source : sources_)
        if (!source->kept_Lines().empty()) respell_Pointers(source->kept_Lines(), respell);
    respell_Pointers(tree_.data().keptRecords_, respell);
    respell_Pointers(tree_.data().keptHeader_, respell);
    if (!unlinked.empty()) list_Tags(kTextDroppedTag, unlinked);
}

bool CGedcomRead::couple_Named(const FamilyRefs& refs) const {
    return !refs.husband.empty() || !refs.wife.empty();
}

bool CGedcomRead::has_KnownChild(const FamilyRefs& refs) const {
    return std::any_of(refs.children.begin(), refs.children.end(),
                       [&](std::u16string_view child) { return persons_.find(child) != nullptr; });
}

CPerson* CGedcomRead::find_Member(std::u16string_view xref, std::u16string_view family, bool spouse) const {
    if (!duplicates_.empty() && !family.empty()) {
        const auto twice = duplicates_.find(xref);
        if (twice != duplicates_.end())
            for (const Duplicate& record : twice->second) {
                const std::vector<std::u16string_view>& families = spouse ? record.spouseOf : record.childOf;
                if (std::find(families.begin(), families.end(), family) != families.end())
                    return record.person;
            }
    }
    return persons_.find(xref);
}

CPerson* CGedcomRead::resolve(std::u16string_view xref, LONG sex, std::u16string_view family) {
    if (xref.empty()) return nullptr;
    if (CPerson* found = find_Member(xref, family, true)) return found;
    add_Problem(kTextMissingRecord, xref.data());
    LONG number = parse_XrefId(xref.data());
    if (number <= 0 || is_Taken(number)) number = free_Number();
    CPerson* person = add_Person(number, sex);
    if (person) persons_.insert(xref, person);
    return person;
}

HRESULT CGedcomRead::link_Families() {
    if (progress_) progress_->set_Message(load_String(kTextLinking));
    CStatusRange range(progress_, kFamilyRange, LONG(families_.size()), kTextLinking);
    LONG done = 0;
    // The named partners first, then the numbers of the placeholders, in the file's order: a placeholder's
    // number comes after every person of the file and follows its family's place, and so does the order of a
    // person's families, which a save and a second read keep.
    struct Partners {
        CPerson* husband;
        CPerson* wife;
        LONG husbandNumber = 0;
        LONG wifeNumber = 0;
    };
    std::pmr::vector<Partners> partners(&scratch_);
    partners.reserve(families_.size());
    for (const PendingFamily& pending : families_) {
        CPerson* husband = resolve(pending.refs.husband, 1, pending.xref);
        partners.push_back(
            {husband, resolve(pending.refs.wife, husband && husband->sex() == 2 ? 1 : 2, pending.xref)});
    }
    for (Partners& couple : partners) {
        if (!couple.husband) couple.husbandNumber = free_Number();
        if (!couple.wife) couple.wifeNumber = free_Number();
    }
    // The partners take their families from the last family of the file to the first, so that of a couple's
    // families the last is the one its partners list; each person's families are sorted once at the end.
    std::pmr::vector<CPerson*> linked(&scratch_);
    for (std::size_t index = families_.size(); index-- > 0;) {
        if (range.cancelled()) return E_ABORT;
        Partners& couple = partners[index];
        CPerson* husband = couple.husband;
        CPerson* wife = couple.wife;
        // A placeholder takes the other sex than its partner has by now, so that a man named as the wife of
        // families trades places with it as below and keeps them all.
        if (!husband && !wife) {
            husband = placeholder(0, couple.husbandNumber);
            wife = placeholder(0, couple.wifeNumber);
        } else if (!husband) {
            husband = placeholder(wife->sex() == 1 ? 2 : 1, couple.husbandNumber);
        } else if (!wife) {
            wife = placeholder(husband->sex() == 2 ? 1 : 2, couple.wifeNumber);
        }
        if (!husband || !wife) return E_OUTOFMEMORY;
        // A person's families are kept in the order its sex gives: partners named against their sex trade
        // places, or a woman named as the husband of two families would keep only one of them.
        if (husband->sex() != 1 && wife->sex() != 2 && (husband->sex() == 2 || wife->sex() == 1))
            std::swap(husband, wife);
        families_[index].family->set_Partners(husband, wife);
        for (CPerson* partner : {husband, wife}) {
            if (partner->families().empty()) linked.push_back(partner);
            if (!partner->append_Family(families_[index].family)) return E_OUTOFMEMORY;
            if (wife == husband) break;
        }
        couple.husband = husband;
        couple.wife = wife;
    }
    for (CPerson* person : linked)
        person->settle_Families();
    // A family of neither partner nor child holds nothing the tree can show: the save leaves it out.
    for (std::size_t index = 0; index < families_.size(); ++index)
        if (!couple_Named(families_[index].refs) && !has_KnownChild(families_[index].refs))
            add_Problem(kTextEmptyFamily,
                        families_[index].xref.empty() ? u"FAM" : families_[index].xref.data());
    // A couple's further family (a remarriage) stays in the tree's list only. Its children join the family
    // the couple has, which is the one a child's parents lead to.
    range.new_Pass();
    std::pmr::vector<CPerson*> children(&scratch_);
    for (std::size_t index = families_.size(); index-- > 0;) {
        if (range.cancelled()) return E_ABORT;
        PendingFamily* pending = &families_[index];
        CFamily* family = pending->family;
        CPerson* husband = partners[index].husband;
        CPerson* wife = partners[index].wife;
        // The lists are in their order here, which a person with thousands of families searches quickly. The
        // family is looked up as a child's parents look it up: in the list of the one who becomes the father.
        CPerson* father = husband->sex() == 2 ? wife : husband;
        CFamily* home =
            wife != husband ? father->find_OrderedFamily(father == husband ? wife : husband) : nullptr;
        // A person married to itself whose list holds another family in its place: the family is in no list,
        // and children joined to it would have parents no family of theirs leads to.
        if (wife == husband) home = husband->find_OrderedFamily(husband) == family ? family : nullptr;
        if (!home) home = wife != husband ? family : nullptr;
        if (home) {
            // The children join in number order, each at the end of the list: joined as the file lists
            // them, a family of 100,000 children moved the list for each. Of two with one number the
            // later in the file stays, as before.
            children.clear();
            for (auto child = pending->refs.children.rbegin(); child != pending->refs.children.rend();
                 ++child) {
                CPerson* person = find_Member(*child, pending->xref, false);
                if (!person) {
                    add_Problem(kTextMissingRecord, child->data());
                    continue;
                }
                children.push_back(person);
            }
            sort_ByIdStably(children);
            for (CPerson* person : children) {
                if (home->insert_Child(person) != person) continue;
                person->set_Parents(husband, wife);
            }
        }
        range.set(++done);
    }
    sort_Appended(tree_.data().persons_, numbered_);
    if (progress_) progress_->set_Message(load_String(kTextChecking));
    tree_.check_Links();
    report_AncestorLoops();
    // Publishers name persons of the file; a missing one, or one the publisher refuses, stays unset.
    for (const PublisherRef& ref : publishers_) {
        CPerson* found = persons_.find(ref.xref);
        if (!found || FAILED(ref.publisher->put_Person(found->person_Face())))
            add_Problem(kTextMissingRecord, ref.xref.c_str());
    }
    return S_OK;
}

// The tree's link check visits each person once and so passes over a person recorded as his own ancestor:
// a walk up the parent links with its own stack finds each such loop once.
void CGedcomRead::report_AncestorLoops() {
    const mem::CScratchArena::Scope pass(scratch_);
    enum : char { kOnPath = 1, kDone = 2 };
    // The state of each person met so far, by the person's address: a walk asks it several times a person,
    // and a hashed slot costs far less than bisecting a sorted copy of the list each time. A parent outside
    // the list (none after a read) gets a slot of its own.
    PointerTable<const CPerson, char> states(&scratch_);
    states.reserve(std::size_t(tree_.persons().count()));
    // The reference holds until the next person is added.
    auto state_Of = [&](const CPerson* person) -> char& { return *states.try_emplace(person, 0).first; };
    struct Step {
        CPerson* person;
        int next;
    };
    std::pmr::vector<Step> path(&scratch_);
    for (CPerson* start : tree_.persons()) {
        if (state_Of(start)) continue;
        state_Of(start) = kOnPath;
        path.push_back({start, 0});
        while (!path.empty()) {
            Step& step = path.back();
            CPerson* parent = step.next == 0   ? step.person->father()
                              : step.next == 1 ? step.person->mother()
                                               : nullptr;
            if (step.next++ >= 2) {
                state_Of(step.person) = kDone;
                path.pop_back();
                continue;
            }
            if (!parent) continue;
            char& seen = state_Of(parent);
            if (seen == kOnPath) {
                tree_.add_PersonMessage(u"Person wurde fehlerhaft verkettet", parent);
            } else if (!seen) {
                seen = kOnPath;
                path.push_back({parent, 0});
            }
        }
    }
}

HRESULT CGedcomRead::read(CGedcomParser& parser) {
    // The first record after the header; a text without one is no GEDCOM file and leaves the tree alone.
    const CGedcomLine* line = parser.first_Record();
    while (line && line->level_ != 0)
        line = parser.next_Record(0);
    if (!line) {
        list_Damage(parser.get_Damage());
        return E_GEDCOM_NORECORDS;
    }
    if (!tree_.clear()) return log_Failure(kReaderLog, E_OUTOFMEMORY);
    // Room for the persons at once: a record takes well over a hundred characters.
    expectedPersons_ = std::size_t(std::max<LONG>(parser.get_Length(), 0)) / kCharactersPerRecord;
    persons_.reserve(expectedPersons_);
    // Less than one family and one child's link to its parents' family a person. A vector grown in the
    // arena would leave its earlier blocks there; room reserved and not used takes no memory.
    families_.reserve(expectedPersons_);
    childLinks_.reserve(expectedPersons_);
    spouseFamilies_.reserve(expectedPersons_);
    bool cancelled = false;
    // The persons, families, sources and notes met; whether the trailer came before any of them and records
    // follow it.
    std::size_t records = 0;
    bool trailerFirst = false, trailer = false;
    {
        // Records no reader takes are kept whole.
        const CGedcomParser::KeepScope keepRecords(&parser, {&kept_Records, &tree_, 0, false});
        CStatusRange range(progress_, kRecordRange, parser.get_Length(), kTextReading);
        for (; line; line = parser.next_Record(0)) {
            if (range.cancelled()) {
                cancelled = true;
                break;
            }
            if (line->is_Tag(u"TRLR")) {
                trailer = true;
                trailerFirst = !records && parser.next_Record(0);
                break;
            }
            records += line->is_Tag(u"INDI") || line->is_Tag(u"FAM") || line->is_Tag(u"SOUR") ||
                       line->is_Tag(u"NOTE");
            // A person record without an xref is no person anything points to: it is kept as it is.
            if (line->is_Tag(u"INDI") && line->xref_ && *line->xref_)
                read_Person(parser);
            else if (line->is_Tag(u"FAM"))
                read_FamilyRecord(parser);
            else if (line->is_Tag(u"SOUR"))
                read_Source(parser);
            else if (line->is_Tag(u"NOTE"))
                read_Note(parser);
            else
                parser.drop_Line();
            range.set(parser.get_Position());
        }
    }
    // Records that are there but were not read (after the trailer, or lost in damaged lines) make no tree:
    // saved, the empty tree would replace the file's contents.
    if (!cancelled && !records && (trailerFirst || loses_Lines(parser.get_Damage()))) {
        finish_Read();
        list_Damage(parser.get_Damage());
        add_Problem(trailerFirst ? kTextTrailerFirst : kTextNoRecordRead);
        tree_.clear();
        return E_GEDCOM_NORECORDS;
    }
    hash_Numbers();
    if (cancelled) {
        finish_Read();
        list_Damage(parser.get_Damage());
        tree_.clear();
        return E_ABORT;
    }
    // Every record is in: pointers to notes defined later get their text now.
    lostNotes_ += ULONG(notes_.resolve(
        [](std::u16string_view xref) { add_Problem(kTextMissingRecord, std::u16string(xref).c_str()); }));
    finish_Read();
    list_Damage(parser.get_Damage());
    // A file cut off before its trailer opens with what it holds; the user hears where it ends.
    // (The parser reads one line ahead: its count ends with the try past the last line.)
    if (!trailer) add_Problem(kTextNoTrailer, int(std::max<LONG>(parser.get_LinesRead() - 1, 0)));
    std::map<std::u16string, ULONG> dropped = parser.get_Dropped();
    if (lostNotes_) dropped[u"NOTE"] += lostNotes_;
    tree_.data().keptHeader_ = parser.get_KeptHeader();
    list_Tags(kTextDroppedTag, dropped);
    list_Tags(kTextKeptTag, parser.get_Kept());
    take_Title(parser.get_FileName());
    renumber_Persons();
    unite_ChildLinks();
    HRESULT hr = link_Families();
    if (FAILED(hr)) {
        tree_.clear();
        return hr;
    }
    respell_KeptPointers();
    return hr;
}

}  // namespace

HRESULT read_GedcomReader(CFamilyTree& tree, IReader* reader, IProgressSrc* progress,
                          std::size_t expectedUnits, const GedcomEncodingChoice* choice,
                          const std::vector<ULONG>* repaired) {
    CCoreModule::get().get_Messages().clear();
    if (choice) list_Encoding(*choice, repaired ? *repaired : std::vector<ULONG>());
    CReaderParser parser;
    HRESULT hr = parser.open_Stream(reader, expectedUnits);
    if (FAILED(hr)) {
        list_Damage(parser.get_Damage());
        // The parser's E_FAIL: no line of the text has a level.
        return log_Failure(kReaderLog, hr == E_FAIL ? E_GEDCOM_NORECORDS : hr);
    }
    // Logged once below; a read that ran out of memory leaves no half of the file in the tree.
    hr = com::guard([&] {
        return CGedcomRead(tree, progress, std::size_t(std::max<LONG>(parser.get_Length(), 0))).read(parser);
    });
    if (hr == E_OUTOFMEMORY) tree.clear();
    return FAILED(hr) ? log_Failure(kReaderLog, hr) : S_OK;
}

HRESULT read_GedcomStream(CFamilyTree& tree, IStream* stream, IProgressSrc* progress) {
    if (!stream) return E_POINTER;
    // Each byte gives at most one character.
    STATSTG stat{};
    const std::size_t expected = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
                                         stat.cbSize.QuadPart <= std::numeric_limits<ULONG>::max()
                                     ? std::size_t(stat.cbSize.QuadPart)
                                     : 0;
    // A stream that cannot be read twice is held whole for the choice; damaged bytes are mended in a copy.
    GedcomEncodingChoice choice;
    ComPtr<IStream> source(stream);
    std::vector<BYTE> held;
    RepairedUtf8 repaired;
    HRESULT hr = choose_GedcomEncoding(stream, choice);
    const bool hold = FAILED(hr);
    if (hold) {
        hr = com::guard([&] { return read_AllBytes(stream, held); });
        if (SUCCEEDED(hr)) choice = choose_GedcomEncoding(held.data(), held.size());
    }
    if (SUCCEEDED(hr) && choice.repair) {
        hr = com::guard([&] {
            HRESULT read = hold ? S_OK : read_AllBytes(stream, held);
            if (SUCCEEDED(read)) repaired = repair_Utf8(held.data(), held.size());
            std::vector<BYTE>().swap(held);
            return read;
        });
    }
    const std::vector<BYTE>& bytes = choice.repair ? repaired.bytes : held;
    if (SUCCEEDED(hr) && bytes.size() > std::numeric_limits<ULONG>::max()) hr = E_OUTOFMEMORY;
    if (SUCCEEDED(hr) && (hold || choice.repair))
        hr = CreateByteInputStream(&source, bytes.data(), ULONG(bytes.size()));
    if (FAILED(hr)) return log_Failure(kReaderLog, hr);
    auto chosen = com::make_object<CChosenCharset>(choice);
    ComPtr<IReader> reader;
    hr = chosen ? CreateStreamReaderCallback(&reader, source.Get(), chosen.Get(), kReaderUnits)
                : E_OUTOFMEMORY;
    if (FAILED(hr)) return log_Failure(kReaderLog, hr);
    return read_GedcomReader(tree, reader.Get(), progress, expected, &choice, &repaired.lines);
}

HRESULT read_GedcomFile(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress) {
    ComPtr<IStream> stream;
    HRESULT hr = path ? CreateStreamOnFileW(&stream, path, GENERIC_READ) : E_POINTER;
    if (FAILED(hr)) return log_Failure(kReaderLog, hr);
    if (progress) progress->set_Action(load_String(kTextReading));
    return read_GedcomStream(tree, stream.Get(), progress);
}

namespace {

// The tree's open reads .ged files through this reader.
[[maybe_unused]] const bool kGedcomReaderInstalled = (tree_Formats().read_GEDCOM = &read_GedcomFile, true);

}  // namespace

}  // namespace core
