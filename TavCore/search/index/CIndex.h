// An index of a person source: entries keyed by a text taken from each person (name parts, places, years,
// ages, religion, reference numbers, phonetic codes, walk numbers and relations), each listing its persons
// ordered by number. The kinds are numbered 0 to 22; report_Text names them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "TavCore/foundation/base/CPtrVector.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

class CProgress;

namespace core {

class CPerson;

inline constexpr LONG kIndexKinds = 23;
inline constexpr LONG kIndexSearchKind = 21;

// One key of an index.
struct CIndexEntry {
    CIndexEntry(std::u16string key, LONG value, std::size_t sortStart);
    CIndexEntry(const CIndexEntry& other);
    CIndexEntry& operator=(const CIndexEntry&) = delete;

    // The key as it sorts: the text, or the text after a skipped surname prefix.
    const char16_t* sort_Key() const { return text.c_str() + sortStart; }
    // Inserts the person in number order unless it is present.
    bool add_Person(CPerson* person);

    std::u16string text;
    // The number of a number entry, else 0.
    LONG number = 0;
    std::size_t sortStart = 0;
    // Not owned; ordered by person number without doubles.
    CPtrVector<CPerson> persons{1, false};
    bool match = true;
};

class CIndex {
public:
    explicit CIndex(LONG kind = 0);
    // The other's source, entries, kind and pattern; no persons.
    CIndex(const CIndex& other);
    CIndex& operator=(const CIndex&) = delete;
    // The same, keeping this index's persons.
    CIndex& assign(const CIndex& other);
    virtual ~CIndex();

    // One entry, named by the pattern, of every person whose display text matches the wildcard pattern;
    // false without a pattern or a source.
    virtual bool search(const char16_t* pattern, IUnknown* source, BYTE flags, CProgress* progress);
    // The entries of the kind over the source's persons; false without a source and for kinds 21 and 22.
    virtual bool build(LONG kind, IUnknown* source, CProgress* progress);
    virtual bool rebuild();
    // Limits the entries of the ancestor and descendant kinds to the owners' relatives that many generations
    // away, at the next build; 0 (the default) gives the whole closures.
    void set_Generations(int generations) { generations_ = generations; }

    // Marks the entries whose text matches the wildcard pattern (all for a null or empty pattern); false,
    // with no mark changed, when the pattern does not compile.
    bool filter(const char16_t* pattern, BYTE flags);
    // Moves the other index's entries in by key (kind 22, the help keywords); entries of equal keys become
    // one, with the persons of both by number without doubles. False, with nothing changed, when the two
    // differ in owning their entries.
    bool add_Index(CIndex& other);
    bool owns_Entries() const { return entries_.owns(); }

    // Drops the entries (and their person lists), keeping the source for the next build.
    void clear_Entries();
    // Lets the source go, keeping its persons and the entries (an index its source keeps).
    void release_Source() { source_ = nullptr; }

    // The next entry after index (negative: from the first) whose match mark is set; -1 for none.
    int next_Match(int index) const;

    LONG kind() const { return kind_; }
    int count() const { return entries_.count(); }
    const CIndexEntry& entry(int index) const { return *entries_[index]; }
    const CPtrVector<CPerson>& persons() const { return persons_; }
    const std::u16string& pattern() const { return pattern_; }

private:
    // Holds the source and appends its persons when it is not the one held; a cancel keeps those read.
    void take_Source(IUnknown* source, CProgress* progress);
    // False when the progress was cancelled, with the entries made so far.
    bool fill(CProgress* progress);
    // The kinds whose keys come from a person walk over the source.
    bool fill_Walk(CProgress* progress);

    CPtrVector<CPerson> persons_{0, false};
    ComPtr<IPersonManager> source_;
    CPtrVector<CIndexEntry> entries_{0, true};
    LONG kind_;
    std::u16string pattern_ = u"*";
    int generations_ = 0;
};

// How entries sort and merge by their sort keys: without regard to case.
int compare_IndexKeys(const char16_t* a, const char16_t* b);

// The name of an index kind (0 to 22); null for 23 and any other number.
const char16_t* report_Text(LONG kind);

}  // namespace core
