#include "TavCore/search/index/CIndex.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/export/CBook.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/lists/CFamilyRoot.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/people/walks/PersonClosures.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/search/index/ClosureEntries.h"
#include "TavCore/search/index/IndexKeys.h"
#include "TavCore/search/index/WildcardMatch.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"

namespace core {

namespace {

int compare_Keys(const char16_t* a, const char16_t* b) {
    return text::compare_NoCase(std::u16string_view(a), std::u16string_view(b));
}

// The persons ordered by number without doubles.
void sort_Persons(std::vector<CPerson*>& persons) {
    sort_ByNumber(persons.data(), persons.data() + persons.size());
    persons.erase(std::unique(persons.begin(), persons.end(),
                              [](const CPerson* a, const CPerson* b) { return a->id() == b->id(); }),
                  persons.end());
}

// One key a person gave: its text and its folded sort key, both as ranges of the fill's shared buffers, and
// the person's place in the source.
struct Pending {
    std::size_t text;
    std::size_t folded;
    std::uint32_t length;
    std::uint32_t sortStart;
    std::uint32_t foldedLength;
    LONG number;
    CPerson* person;
    std::uint32_t place;
};

enum : ULONG {
    kTextNumber = 4173,
    kTextPattern = 4222,
    kTextEntries = 4357,
    kTextIndexReading = 4377,
    kTextSearchFor = 4657,
};

// Sorts items by their 64-bit head, keeping the order of equal heads: a byte a pass from the lowest, counted
// for all bytes in one sweep; a byte every item shares (the high byte of a letter) takes no pass.
template <class Item>
void radix_SortByHead(std::vector<Item>& items) {
    constexpr int kBytes = 8;
    std::array<std::array<std::size_t, 256>, kBytes> counts{};
    for (const Item& item : items)
        for (int byte = 0; byte < kBytes; ++byte)
            ++counts[byte][(item.head >> (8 * byte)) & 0xFF];
    std::vector<Item> sorted(items.size());
    for (int byte = 0; byte < kBytes; ++byte) {
        std::array<std::size_t, 256>& places = counts[byte];
        if (items.empty() || places[(items.front().head >> (8 * byte)) & 0xFF] == items.size()) continue;
        std::size_t start = 0;
        for (std::size_t& place : places)
            start += std::exchange(place, start);
        for (const Item& item : items)
            sorted[places[(item.head >> (8 * byte)) & 0xFF]++] = item;
        items.swap(sorted);
    }
}

// The places of the persons in the order of their addresses (by the radix sort: a comparison sort of a whole
// tree's persons for every index costs more than the visits it makes cheaper).
std::vector<std::uint32_t> address_Order(const CPtrVector<CPerson>& persons) {
    struct Place {
        std::uint64_t head;
        std::uint32_t at;
    };
    std::vector<Place> byAddress;
    byAddress.reserve(static_cast<std::size_t>(persons.count()));
    for (int at = 0; at < persons.count(); ++at)
        byAddress.push_back({reinterpret_cast<std::uintptr_t>(persons[at]), static_cast<std::uint32_t>(at)});
    radix_SortByHead(byAddress);
    std::vector<std::uint32_t> order;
    order.reserve(byAddress.size());
    for (const Place& place : byAddress)
        order.push_back(place.at);
    return order;
}

// Asking the progress for a cancel goes through the tree's listeners: once every so many persons.
constexpr int kCancelCheck = 256;

bool canceled_At(CProgress* progress, std::size_t step) {
    return progress && step % kCancelCheck == 0 && progress->IsCanceled();
}

// Appends the persons of the tree or of one of its person lists without going through their collections;
// false for any other source.
bool append_OwnPersons(IUnknown* identity, IPersonManager* manager, CPtrVector<CPerson>& persons) {
    if (CFamilyTree* tree = CFamilyTree::from_Unknown(identity)) {
        ComPtr<IUnknown> treeIdentity;
        static_cast<IFamilyTree*>(tree)->QueryInterface(IID_PPV_ARGS(&treeIdentity));
        if (treeIdentity.Get() != identity) return false;
        persons.append_All(tree->persons());
        return true;
    }
    // An export's book: its collected persons straight, not through a copy handed out for every index.
    if (auto* book = dynamic_cast<CBook*>(manager)) {
        if (FAILED(book->collect())) return false;
        const std::vector<CPerson*>& objects = book->person_Objects();
        persons.reserve(persons.count() + static_cast<int>(objects.size()));
        for (CPerson* person : objects)
            persons.array_Add(person);
        return true;
    }
    auto* list = dynamic_cast<CFamilyRoot*>(manager);
    CPtrVector<CPerson> listed(0, false);
    if (!list || !list->get_PersonVector(listed)) return false;
    persons.append_All(listed);
    return true;
}

}  // namespace

// ---- CIndexEntry

CIndexEntry::CIndexEntry(std::u16string key, LONG value, std::size_t sortStart)
    : text(std::move(key)), number(value), sortStart(std::min(sortStart, text.size())) {}

CIndexEntry::CIndexEntry(const CIndexEntry& other)
    : text(other.text),
      number(other.number),
      sortStart(other.sortStart),
      persons(other.persons),
      match(other.match) {}

bool CIndexEntry::add_Person(CPerson* person) {
    int at = 0;
    if (persons.array_Find<LONG>(person->id(), &compare_PersonToId, &at)) return true;
    return persons.insert_At(at, person);
}

// ---- CIndex

CIndex::CIndex(LONG kind) : kind_(kind) {}

CIndex::CIndex(const CIndex& other)
    : entries_(other.entries_),
      kind_(other.kind_),
      pattern_(other.pattern_),
      generations_(other.generations_) {
    if (other.source_) source_ = other.source_;
}

CIndex& CIndex::assign(const CIndex& other) {
    if (this == &other) return *this;
    entries_.array_RemoveAll();
    entries_ = other.entries_;
    source_ = other.source_;
    kind_ = other.kind_;
    pattern_ = other.pattern_;
    generations_ = other.generations_;
    return *this;
}

CIndex::~CIndex() = default;

void CIndex::take_Source(IUnknown* source, CProgress* progress) {
    if (!source) return;
    ComPtr<IUnknown> identity, held;
    source->QueryInterface(IID_PPV_ARGS(&identity));
    if (source_) source_->QueryInterface(IID_PPV_ARGS(&held));
    if (identity && identity == held) return;
    ComPtr<IPersonManager> manager;
    if (FAILED(source->QueryInterface(IID_PPV_ARGS(&manager)))) return;
    source_ = manager;
    if (progress) progress->SetAction(kTextIndexReading);
    if (append_OwnPersons(identity.Get(), manager.Get(), persons_)) return;
    ComPtr<IObjectCollection> collection;
    if (FAILED(source_->get_Persons(&collection))) return;
    std::size_t step = 0;
    for (com::CursorOf<IObjectCollection> cursor(collection.Get()); !cursor.at_End();
         cursor.advance(), ++step) {
        if (canceled_At(progress, step)) return;
        if (CPerson* person = CPerson::from_Face(as_Person(cursor.get()))) persons_.array_Add(person);
    }
}

bool CIndex::build(LONG kind, IUnknown* source, CProgress* progress) {
    take_Source(source, progress);
    if (!source_) return false;
    kind_ = kind;
    entries_.array_RemoveAll();
    if (progress) progress->SetAction(kTextNumber);
    if (kind == kIndexSearchKind || kind == 22) return false;
    if (kind == 13) return true;
    if (kind >= kIndexKinds || kind < 0) return false;
    if (kind >= 18 && kind <= 20) return fill_Walk(progress);
    fill(progress);
    return true;
}

bool CIndex::fill(CProgress* progress) {
    // The keys are collected and sorted at once rather than inserted one by one, so that many distinct keys
    // stay cheap. Each sort key is folded to lower case once: folded texts in plain order sort as the
    // case-blind comparison does. Equal keys share an entry named by the first of them in a visit of the
    // persons backwards, each person's keys in their order: the one of the last place, given first.
    std::vector<Pending> pending;
    pending.reserve(static_cast<std::size_t>(persons_.count()));
    // Room for a short key of each person at once: growing by doubling copies and faults in every page.
    constexpr std::size_t kKeyUnits = 16;
    std::u16string texts, folded;
    texts.reserve(pending.capacity() * kKeyUnits);
    folded.reserve(pending.capacity() * kKeyUnits);
    CPerson* person = nullptr;
    std::uint32_t place = 0;
    const IndexKeyVisit add = [&](std::u16string_view text, LONG number, std::size_t sortStart) {
        if (text.empty()) return;
        sortStart = std::min(sortStart, text.size());
        std::u16string_view sortKey = text.substr(sortStart);
        sortKey = sortKey.substr(0, sortKey.find(u'\0'));
        pending.push_back({texts.size(), folded.size(), static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(sortStart), static_cast<std::uint32_t>(sortKey.size()),
                           number, person, place});
        texts.append(text);
        for (char16_t c : sortKey)
            folded += text::to_Lower(c);
    };
    // The persons are visited in the order of their addresses, which reads the tree front to back instead
    // of all over it.
    std::size_t step = 0;
    for (std::uint32_t at : address_Order(persons_)) {
        if (canceled_At(progress, step++)) return false;
        person = persons_[static_cast<int>(at)];
        place = at;
        visit_IndexKeys(kind_, *person, add);
    }
    auto sort_Key = [&folded](const Pending& key) {
        return std::u16string_view(folded.data() + key.folded, key.foldedLength);
    };
    // The keys' places are sorted rather than the keys, each with the first four units of its sort key: most
    // comparisons end there, without visiting the folded texts.
    struct Place {
        std::uint64_t head;
        std::uint32_t key;
    };
    std::vector<Place> order(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const std::u16string_view sortKey = sort_Key(pending[i]);
        std::uint64_t head = 0;
        // Shorter keys are padded with zeros, below every unit of a key, which holds no zero.
        for (std::size_t unit = 0; unit < 4; ++unit)
            head = head << 16 | (unit < sortKey.size() ? sortKey[unit] : 0u);
        order[i] = {head, static_cast<std::uint32_t>(i)};
    }
    auto before = [&](const Place& a, const Place& b) {
        if (a.head != b.head) return a.head < b.head;
        return sort_Key(pending[a.key]) < sort_Key(pending[b.key]);
    };
    // By head in a stable radix sort, then each run of equal heads stably by its whole keys: the same order
    // as a stable sort by both, with a few passes over the places instead of a merge sort's many.
    radix_SortByHead(order);
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && order[last].head == order[first].head)
            ++last;
        // Most runs are one key given by several persons: in order already.
        const auto begin = order.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = order.begin() + static_cast<std::ptrdiff_t>(last);
        if (last - first > 1 && !std::is_sorted(begin, end, before)) std::stable_sort(begin, end, before);
        first = last;
    }
    std::vector<CPerson*> members;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && !before(order[first], order[last]))
            ++last;
        members.clear();
        std::uint32_t name = order[first].key;
        for (std::size_t i = first; i < last; ++i) {
            const std::uint32_t at = order[i].key;
            members.push_back(pending[at].person);
            if (pending[at].place > pending[name].place ||
                (pending[at].place == pending[name].place && at < name))
                name = at;
        }
        sort_Persons(members);
        const Pending& key = pending[name];
        auto* entry = new CIndexEntry(texts.substr(key.text, key.length), key.number, key.sortStart);
        for (CPerson* member : members)
            entry->persons.array_Add(member);
        entries_.array_Add(entry);
        first = last;
    }
    return true;
}

bool CIndex::fill_Walk(CProgress* progress) {
    if (kind_ != 18) {
        // Each closure is walked when its entry is made and moves into it.
        CPersonRanks ranks;
        if (FAILED(ranks.build(source_.Get(), progress))) return true;
        CClosureEntries closures(ranks, kind_ == 20, generations_);
        for (std::size_t i = 0; i < closures.count(); ++i) {
            const std::span<const CPersonRanks::Rank> members = closures.members(i);
            auto* entry = new CIndexEntry(std::u16string(closures.text(i)), 0, 0);
            entry->persons.reserve(static_cast<int>(members.size()));
            for (CPersonRanks::Rank member : members)
                entry->persons.array_Add(ranks.person(member));
            entries_.array_Add(entry);
        }
        return true;
    }
    // Few distinct depths: the persons are gathered by depth, and only the depths are ordered by their keys.
    PersonDepthTable depths;
    if (FAILED(compute_DepthTable(&depths, source_.Get(), progress))) return true;
    std::map<LONG, std::vector<CPerson*>> byDepth;
    depths.for_Each([&](IPerson* face, LONG depth) {
        if (CPerson* person = CPerson::from_Face(face)) byDepth[depth].push_back(person);
    });
    std::vector<std::pair<IndexKey, std::vector<CPerson*>*>> keys;
    keys.reserve(byDepth.size());
    for (auto& [depth, members] : byDepth)
        keys.push_back({number_Key(depth), &members});
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return compare_Keys(a.first.sort_Key(), b.first.sort_Key()) < 0;
    });
    for (auto& [key, members] : keys) {
        sort_Persons(*members);
        auto* entry = new CIndexEntry(key.text, key.number, 0);
        entry->persons.reserve(static_cast<int>(members->size()));
        for (CPerson* person : *members)
            entry->persons.array_Add(person);
        entries_.array_Add(entry);
    }
    return true;
}

namespace {

int compare_Entries(const CIndexEntry* a, const CIndexEntry* b) {
    return compare_Keys(a->sort_Key(), b->sort_Key());
}

}  // namespace

int compare_IndexKeys(const char16_t* a, const char16_t* b) {
    return compare_Keys(a, b);
}

bool CIndex::add_Index(CIndex& other) {
    if (entries_.owns() != other.entries_.owns()) return false;
    kind_ = kIndexKinds - 1;
    if (!entries_.array_Merge(other.entries_, &compare_Entries)) return false;
    for (int i = entries_.count() - 1; i > 0; --i) {
        if (compare_Entries(entries_[i - 1], entries_[i]) != 0) continue;
        CIndexEntry* doubled = entries_.remove_At(i);
        for (CPerson* person : doubled->persons)
            entries_[i - 1]->add_Person(person);
        if (entries_.owns()) delete doubled;
    }
    return true;
}

void CIndex::clear_Entries() {
    entries_.array_RemoveAll();
}

bool CIndex::rebuild() {
    return build(kind_, nullptr, nullptr);
}

bool CIndex::search(const char16_t* pattern, IUnknown* source, BYTE flags, CProgress* progress) {
    if (!pattern || (!source && !source_)) return false;
    take_Source(source, progress);
    kind_ = kIndexSearchKind;
    entries_.array_RemoveAll();
    CWildcardMatch matcher;
    if (!matcher.compile(pattern, flags)) return false;
    if (progress) progress->Format(kTextSearchFor, load_String(kTextPattern), pattern);
    CProgressRange range(progress ? static_cast<IProgressSrc*>(*progress) : nullptr,
                         static_cast<ULONG>(persons_.count()), kTextEntries);
    std::vector<CPerson*> members;
    std::size_t step = 0;
    for (CPerson* person : persons_) {
        if (canceled_At(&range, step++)) break;
        if (matcher.match(person->display_Text().c_str())) members.push_back(person);
        range.Step();
    }
    sort_Persons(members);
    auto* entry = new CIndexEntry(pattern, 0, 0);
    for (CPerson* person : members)
        entry->persons.array_Add(person);
    if (entries_.array_Add(entry)) return true;
    delete entry;
    return false;
}

bool CIndex::filter(const char16_t* pattern, BYTE flags) {
    if (!pattern || !*pattern) {
        for (CIndexEntry* entry : entries_)
            entry->match = true;
        return true;
    }
    pattern_ = pattern;
    CWildcardMatch matcher;
    if (!matcher.compile(pattern, flags)) return false;
    for (CIndexEntry* entry : entries_)
        entry->match = matcher.match(entry->text.c_str());
    return true;
}

int CIndex::next_Match(int index) const {
    for (int i = index < 0 ? 0 : index + 1; i < entries_.count(); ++i)
        if (entries_[i]->match) return i;
    return -1;
}

}  // namespace core
