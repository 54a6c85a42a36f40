/*
 * Computes a statistics table from a source's persons. set_Kind decides whether the collected
 * persons can be reused, load_Table collects them if needed and clears the old table, and one
 * compute function per group of kinds fills the new one. Each of these sizes the table with
 * alloc_Table before it touches a cell, since value() and cell() index with rows_. Values of
 * single persons come from PersonReader and FamilyReader, which hide whether a person is read
 * directly or through interfaces. Kinds 2 to 5 share one path that averages by 50-year period and
 * sex.
 */
#include "TavCore/analysis/statistics/CStatisticsTable.h"

#include <algorithm>
#include <new>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/record/events/ItemBatches.h"
#include "TavCore/tree/families/InfoTexts.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/PersonTexts.h"
#include "general/IGeneral.h"
#include "model/IDate.h"
#include "model/IEnumItems.h"
#include "model/IEnumObjects.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/resources/resources.h"

namespace {

// String resource ids. The names of kinds 0 to 6 are addressed as kTextFirstName + kind, so 4339
// to 4345 must stay consecutive and in the order of the kinds.
enum : UINT {
    kTextMale = 4170,
    kTextFemale = 4171,
    kTextPeriod = 4337,
    kTextTotal = 4338,
    kTextFirstName = 4339,
    kTextCount = 4346,
    kTextGenerations = 4347,
    kTextSorting = 4451,
    kTextComputing = 4452,
    kTextSearching = 4657,
};

constexpr LONG kKinds = 7;
constexpr LONG kMaxAge = 125;
constexpr LONG kPeriod = 50;

LONG year_Of(LONG packed) {
    // The year is the upper 16 bits: 0x073A0000 gives 1850. The unsigned cast keeps the shift from
    // spreading the sign, so a year of 0xFFFF comes out as 65535 and not as -1.
    return static_cast<LONG>(static_cast<DWORD>(packed) >> 16);
}

// Whether a key places its entry in a period: a date with a known year ("?" is stored as 0xFFFF).
bool has_Year(LONG key) {
    const LONG year = year_Of(key);
    // The key -1 of an entry without a value also reads as year 0xFFFF and is refused here.
    return year != 0 && year != 0xFFFF;
}

// Whole years from d1 to d2 (packed dates); -1 when either has no year.
LONG years_Between(LONG d1, LONG d2) {
    const LONG y1 = year_Of(d1), y2 = year_Of(d2);
    if (y1 == 0 || y2 == 0) return -1;
    LONG years = y2 - y1;
    // The lower halves order the dates within their years. When the second date comes earlier in
    // its year, the last year is not complete: 1850 to 1875 then gives 24 and not 25.
    if ((d2 & 0xFFFF) < (d1 & 0xFFFF)) --years;
    return years;
}

// Also filters the -1 that stands for a missing age, so callers need no separate test for it. An
// age of 0 is valid.
bool is_Age(LONG years) {
    return years >= 0 && years <= kMaxAge;
}

// The packed date of the event with the tag in the event list; 0 when there is none or it is empty.
LONG event_Date(IUnknown* events, const char16_t* tag) {
    com::ComPtr<IEventList> list;
    com::ComPtr<IEvent> event;
    com::ComPtr<IDate> date;
    LONG packed = 0;
    // Each step needs the pointer from the one before, so the order of the tests matters. is_Empty
    // is compared with S_OK because S_FALSE is a success code too.
    if (!events || FAILED(events->QueryInterface(com::iid_of<IEventList>, &list)) ||
        FAILED(list->get_EventByTag(tag, &event)) || !event || FAILED(event->get_Date(&date)) || !date ||
        date->is_Empty() == S_OK || FAILED(date->get_Packed(&packed)))
        return 0;
    return packed;
}

// A family's values, read directly from the tree's own families and through the interfaces otherwise.
struct FamilyReader {
    IFamily* face;
    core::CFamily* data;

    // The packed marriage date; 0 without one.
    LONG marriage() const {
        if (data) return static_cast<LONG>(data->marriage_Date().packed());
        com::ComPtr<IUnknown> events;
        if (FAILED(face->get_Events(&events))) return 0;
        return event_Date(events.Get(), u"MARR");
    }

    template <class Visit>
    void for_EachChild(Visit visit) const;
};

// A person's values, read directly from the tree's own persons and through the interfaces otherwise.
struct PersonReader {
    IPerson* face;
    core::CPerson* data;

    explicit PersonReader(const StatisticsPersonEntry& entry) : face(entry.person.Get()), data(entry.data) {}
    explicit PersonReader(core::CPerson* person) : face(person->person_Face()), data(person) {}
    // With data null, every later read of this person goes through the interfaces, including those
    // of its families and children.
    explicit PersonReader(IPerson* person) : face(person), data(nullptr) {}

    LONG sex() const {
        if (data) return data->sex();
        LONG sex = -1;
        return SUCCEEDED(face->get_Sex(&sex)) ? sex : -1;
    }
    // The age; -1 when it cannot be had.
    LONG age() const {
        if (data) return data->age();
        LONG age = -1;
        return SUCCEEDED(face->get_Age(&age)) ? age : -1;
    }
    // On the interface path anything but S_OK, a failure included, counts as not living.
    bool living() const { return data ? data->is_Alive() : face->is_Living() == S_OK; }
    // The packed date of the birth event; 0 without one.
    LONG birth() const {
        if (data) return static_cast<LONG>(data->birth_Key());
        com::ComPtr<IEventList> events;
        if (FAILED(face->get_Events(&events))) return 0;
        return event_Date(events.Get(), u"BIRT");
    }
    // Visits the partner families in order; false when they cannot be had.
    template <class Visit>
    bool for_EachFamily(Visit visit) const {
        // An empty list of families still returns true, so callers can tell a person without
        // families from one whose families cannot be read.
        if (data) {
            for (core::CFamily* family : data->families())
                visit(FamilyReader{static_cast<IFamily*>(family), family});
            return true;
        }
        com::ComPtr<IItemCollection> items;
        if (FAILED(face->get_Families(&items)) || !items) return false;
        visit_Items<IUnknown, IEnumItems>(items.Get(), [&](IUnknown* item) {
            com::ComPtr<IFamily> family;
            if (SUCCEEDED(item->QueryInterface(com::iid_of<IFamily>, &family)))
                visit(FamilyReader{family.Get(), nullptr});
        });
        return true;
    }
};

// Defined after PersonReader because it constructs one for each child. If the children cannot be
// had, nothing is visited and the caller is not told.
template <class Visit>
void FamilyReader::for_EachChild(Visit visit) const {
    if (data) {
        for (core::CPerson* child : data->children())
            visit(PersonReader(child));
        return;
    }
    com::ComPtr<IObjectCollection> children;
    if (FAILED(face->get_Children(&children)) || !children) return;
    visit_Items<IUnknown, IEnumObjects>(children.Get(), [&](IUnknown* item) {
        com::ComPtr<IPerson> child;
        if (SUCCEEDED(item->QueryInterface(com::iid_of<IPerson>, &child))) visit(PersonReader(child.Get()));
    });
}

// A value with the packed date that places it, or no value.
struct Evaluation {
    // A separate flag is needed because 0 is a real value, for example for a person without
    // children.
    bool has = false;
    double value = 0;
    LONG key = 0;
};

Evaluation valued(double value, LONG key) {
    return {true, value, key};
}

// Counts only persons who are no longer living, and places them by birth. Someone born in 1850 who
// reached 72 adds 72 to the period 1850 - 1899.
Evaluation lifetime(const PersonReader& person) {
    if (person.living()) return {};
    const LONG age = person.age();
    if (!is_Age(age)) return {};
    const LONG birth = person.birth();
    return birth ? valued(age, birth) : Evaluation{};
}

// Uses the first family only: if that one has no marriage date there is no value, even when a
// later family has one. The result is placed by the marriage, not the birth, so a person born in
// 1845 and married in 1870 counts under 1850 - 1899.
Evaluation marriage_Age(const PersonReader& person) {
    LONG marriage = 0;
    bool first = true;
    if (!person.for_EachFamily([&](const FamilyReader& family) {
            if (first) marriage = family.marriage();
            first = false;
        }) ||
        first)
        return {};
    const LONG birth = person.birth();
    if (!birth || !marriage) return {};
    const LONG years = years_Between(birth, marriage);
    return is_Age(years) ? valued(years, marriage) : Evaluation{};
}

// Looks for the earliest birth among the children of all families and skips children without a
// date. For a parent born in 1850 with children of 1880 and 1876, the value is 26, or 25 if the
// 1876 birthday falls earlier in the year than the parent's.
Evaluation first_ChildAge(const PersonReader& person) {
    const LONG birth = person.birth();
    if (!birth) return {};
    bool found = false;
    LONG earliest = 0;
    if (!person.for_EachFamily([&](const FamilyReader& family) {
            family.for_EachChild([&](const PersonReader& child) {
                const LONG date = child.birth();
                if (date && (!found || date < earliest)) earliest = date;
                found = found || date;
            });
        }) ||
        !found)
        return {};
    const LONG years = years_Between(birth, earliest);
    return is_Age(years) ? valued(years, birth) : Evaluation{};
}

// A birth date is required because it places the person in a period. No children gives the value
// 0, which lowers the average, while unreadable families give no value at all.
Evaluation child_Count(const PersonReader& person) {
    const LONG birth = person.birth();
    if (!birth) return {};
    LONG count = 0;
    if (!person.for_EachFamily(
            [&](const FamilyReader& family) { family.for_EachChild([&](const PersonReader&) { ++count; }); }))
        return {};
    return valued(count, birth);
}

// Reached only with kinds 2 to 5, because load_Table sends 0, 1 and 6 elsewhere. The default is
// therefore kind 5.
Evaluation evaluate(LONG kind, const PersonReader& person) {
    switch (kind) {
        case 2:
            return lifetime(person);
        case 3:
            return marriage_Age(person);
        case 4:
            return first_ChildAge(person);
        default:
            return child_Count(person);
    }
}

// The column of the sex in the tables by sex: 0 male, 1 female, -1 not counted.
LONG sex_Column(const PersonReader& person) {
    switch (person.sex()) {
        case 1:
            return 0;
        case 2:
            return 1;
        default:
            return -1;
    }
}

std::u16string number_Text(LONG number) {
    return core::general().format_String(u"%d", static_cast<int>(number));
}

}  // namespace

CStatisticsTable::CStatisticsTable() = default;

CStatisticsTable::~CStatisticsTable() {
    clear_Table();
}

const char16_t* CStatisticsTable::get_StatisticName(LONG kind) {
    return kind >= 0 && kind < kKinds ? core::load_String(kTextFirstName + kind) : u"";
}

bool CStatisticsTable::set_Kind(LONG kind, IUnknown* source, const CProgress& progress) {
    com::ComPtr<IUnknown> current, given;
    if (source_) source_->QueryInterface(com::iid_of<IUnknown>, &current);
    if (source) source->QueryInterface(com::iid_of<IUnknown>, &given);
    // COM guarantees one IUnknown pointer per object, so only these queried pointers can be
    // compared; two other interfaces of one object may differ in address. For the same source
    // load_Table gets null and keeps the persons collected before.
    const bool same = current && given && current == given;
    return load_Table(kind, same ? nullptr : source, progress);
}

bool CStatisticsTable::load_Table(LONG kind, IUnknown* newSource, const CProgress& progress) {
    if (newSource) {
        source_ = newSource;
        progress_.Reset();
        newSource->QueryInterface(com::iid_of<IProgressSrc>, &progress_);
    }
    // Up to this return the previous table is still in place. Past it the old table is cleared, so
    // a later failure does not leave old cells behind.
    if (!source_ || kind < 0 || kind >= kKinds) return false;
    if (newSource) collect_Persons(newSource);
    // Stored before the computation, so the kind is the requested one even when no table results.
    kind_ = kind;
    progress.Format(kTextSearching, core::load_String(core::kTextStatistic), get_StatisticName(kind));
    clear_Table();
    if (persons_.empty()) return false;
    switch (kind) {
        case 0:
            return compute_Sexes();
        case 1:
            return compute_Ages();
        case 6:
            return compute_Depths(progress);
        default:
            return compute_Periods(kind, progress);
    }
}

bool CStatisticsTable::collect_Persons(IUnknown* source) {
    // Persons are released here on the calling thread: their reference counts are not interlocked.
    persons_.clear();
    com::ComPtr<IPersonManager> manager;
    com::ComPtr<IObjectCollection> persons;
    if (!source || FAILED(source->QueryInterface(com::iid_of<IPersonManager>, &manager)) ||
        FAILED(manager->get_Persons(&persons)) || !persons)
        return false;
    visit_Items<IUnknown, IEnumObjects>(persons.Get(), [&](IUnknown* item) {
        StatisticsPersonEntry entry;
        if (FAILED(item->QueryInterface(com::iid_of<IPerson>, &entry.person))) return;
        // Stays null for a person that is not the tree's own, which makes PersonReader use the
        // interfaces.
        entry.data = core::CPerson::from_Face(entry.person.Get());
        persons_.push_back(std::move(entry));
    });
    return true;
}

// Leaves the persons, the kind, the title and the axis texts alone. compute_Periods relies on
// this, as it sets valueAxis_ before alloc_Table clears the table.
void CStatisticsTable::clear_Table() {
    columnLabels_.clear();
    rowLabels_.clear();
    values_.clear();
    cells_.clear();
    noValue_.clear();
    rows_ = columns_ = 0;
}

// Clears noValue_ too, so a caller that has already filled it must put it aside first. Zero rows
// are allowed and give an empty table with a true result.
bool CStatisticsTable::alloc_Table(LONG rows, LONG columns, const char16_t* title) {
    clear_Table();
    if (rows < 0 || columns < 0) return false;
    const HRESULT made = core::guard_Logged([&] {
        // Both factors are widened before the multiplication so that the product is not formed in
        // LONG.
        const std::size_t size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
        values_.assign(size, 0.0);
        cells_.resize(size);
        columnLabels_.resize(static_cast<std::size_t>(columns));
        rowLabels_.resize(static_cast<std::size_t>(rows));
        return S_OK;
    });
    if (FAILED(made)) {
        clear_Table();
        return false;
    }
    // Set only after all vectors have their size, because rows_ is the stride of cell() and
    // value() and also the bound that callers test against.
    rows_ = rows;
    columns_ = columns;
    title_ = title ? title : u"";
    return true;
}

bool CStatisticsTable::compute_Sexes() {
    if (!alloc_Table(3, 1, get_StatisticName(0))) return false;
    // Rows 0, 1 and 2 hold the sex codes 1, 2 and 0.
    constexpr LONG kSexOfRow[3] = {1, 2, 0};
    for (const StatisticsPersonEntry& entry : persons_) {
        // A code other than 0, 1 or 2, such as the -1 of a failed read, matches no row, so that
        // person is left out of the total as well.
        const LONG sex = PersonReader(entry).sex();
        for (LONG row = 0; row < 3; ++row)
            if (sex == kSexOfRow[row]) {
                value(0, row) += 1;
                cell(0, row).push_back(entry);
            }
    }
    columnLabels_[0] = u"";
    valueAxis_ = core::load_String(kTextCount);
    categoryAxis_ = core::load_String(core::kTextSex);
    const LONG total = static_cast<LONG>(value(0, 0) + value(0, 1) + value(0, 2));
    for (LONG row = 0; row < 3; ++row) {
        // Multiplying first keeps the integer division from giving 0. Shares are cut off, not
        // rounded, so three rows of one person each show 33% and add up to 99. The test avoids
        // dividing by zero when nobody was counted.
        const LONG share = total ? static_cast<LONG>(value(0, row)) * 100 / total : 0;
        rowLabels_[row] = core::general().format_String(u"%s (%d%%)", get_SexNames(kSexOfRow[row]),
                                                        static_cast<int>(share));
    }
    return true;
}

bool CStatisticsTable::compute_Ages() {
    constexpr LONG kClasses = 20;
    if (!alloc_Table(kClasses, 2, get_StatisticName(1))) return false;
    for (const StatisticsPersonEntry& entry : persons_) {
        const PersonReader person(entry);
        const LONG age = person.age();
        if (!is_Age(age)) {
            noValue_.push_back(entry);
            continue;
        }
        // Classes are five years wide and the last one is open: age 37 goes to row 7, labelled 35,
        // while 97 and 103 both go to row 19, labelled 95.
        const LONG row = std::min(age / 5, kClasses - 1);
        const LONG column = sex_Column(person);
        // Such a person has an age, so it appears neither in a cell nor in noValue_.
        if (column < 0) continue;
        value(column, row) += 1;
        cell(column, row).push_back(entry);
    }
    columnLabels_[0] = core::load_String(kTextMale);
    columnLabels_[1] = core::load_String(kTextFemale);
    for (LONG row = 0; row < kClasses; ++row)
        rowLabels_[row] = number_Text(5 * row);
    valueAxis_ = core::load_String(kTextCount);
    categoryAxis_ = core::load_String(core::kTextAge);
    return true;
}

bool CStatisticsTable::compute_Periods(LONG kind, const CProgress& progress) {
    valueAxis_ = core::load_String(kind == 2 || kind == 5 ? kTextCount : core::kTextAge);
    // Points into persons_, which must not grow or be reordered while this function runs.
    std::vector<const StatisticsPersonEntry*> working;
    working.reserve(persons_.size());
    for (StatisticsPersonEntry& entry : persons_) {
        const Evaluation result = evaluate(kind, PersonReader(entry));
        // The entries outlive this computation, so key and value are written for persons without a
        // value too; otherwise those of an earlier kind would remain.
        entry.key = result.has ? result.key : -1;
        entry.value = result.has ? result.value : 0;
        if (result.has)
            working.push_back(&entry);
        else
            noValue_.push_back(entry);
    }
    progress.SetMessage(kTextSorting);
    // Only entries with a year place the range; without any the table stays empty.
    LONG smallest = 0, largest = 0;
    bool found = false;
    for (const StatisticsPersonEntry* entry : working) {
        if (!has_Year(entry->key)) continue;
        if (!found || entry->key < smallest) smallest = entry->key;
        if (!found || entry->key > largest) largest = entry->key;
        found = true;
    }
    if (!found) return false;
    progress.SetMessage(kTextComputing);
    const LONG first = year_Of(smallest) / kPeriod;
    // One row for each period from first to last, plus one for the total. Keys from 1850 to 1999
    // give periods 37 to 39 and so 39 - 37 + 2 = 4 rows. Periods in between that have no persons
    // keep their row.
    const LONG rows = year_Of(largest) / kPeriod - first + 2;
    StatisticsPersonList noValue;
    // alloc_Table clears noValue_, so the list filled above is parked here. It is swapped back
    // before the result is tested, which keeps it on failure too.
    noValue.swap(noValue_);
    const bool allocated = alloc_Table(rows, 2, get_StatisticName(kind));
    noValue.swap(noValue_);
    if (!allocated) return false;
    // Runs parallel to values_ with the same index, because values_ holds sums until the division
    // below.
    std::vector<LONG> counts(values_.size(), 0);
    const LONG total = rows - 1;
    for (const StatisticsPersonEntry* entry : working) {
        if (!has_Year(entry->key)) continue;
        const LONG column = sex_Column(PersonReader(*entry));
        if (column < 0) continue;
        // Each person is added to its own period and to the total row, so the total is an average
        // over persons, not over periods. With 20 in one period and 30 and 30 in another it is 80
        // / 3, about 26.7, and not 25.
        for (LONG row : {year_Of(entry->key) / kPeriod - first, total}) {
            value(column, row) += entry->value;
            ++counts[column * rows_ + row];
            cell(column, row).push_back(*entry);
        }
    }
    columnLabels_[0] = core::load_String(kTextMale);
    columnLabels_[1] = core::load_String(kTextFemale);
    for (LONG column = 0; column < 2; ++column)
        for (LONG row = 0; row < rows; ++row) {
            const LONG count = counts[column * rows_ + row];
            // Turns the sum into an average; a cell without persons gets 0 instead of a division
            // by zero.
            value(column, row) = count ? value(column, row) / count : 0;
        }
    for (LONG row = 0; row < total; ++row) {
        // Period 37 starts at 50 * 37 = 1850 and is labelled 1850 - 1899.
        const int start = static_cast<int>(kPeriod * (first + row));
        rowLabels_[row] = core::general().format_String(u"%d - %d", start, start + kPeriod - 1);
    }
    rowLabels_[total] = core::load_String(kTextTotal);
    categoryAxis_ = core::load_String(kTextPeriod);
    return true;
}

bool CStatisticsTable::compute_Depths(const CProgress& progress) {
    PersonDepthTable depths;
    // The walk takes a pointer to a progress object it may change, so it gets a copy of the const
    // one.
    CProgress walkProgress(progress);
    if (FAILED(compute_DepthTable(&depths, source_.Get(), &walkProgress))) return false;
    // Depths stay below twice the number of persons, so a count per depth is a short array.
    LONG deepest = 0;
    depths.for_Each([&](IPerson*, LONG depth) { deepest = std::max(deepest, depth); });
    std::vector<std::size_t> counts(static_cast<std::size_t>(deepest) + 1, 0);
    depths.for_Each([&](IPerson*, LONG depth) {
        if (depth > 0) ++counts[static_cast<std::size_t>(depth)];
    });
    // Maps each depth to its row and skips depths nobody has: if only 1, 2 and 4 occur, they take
    // rows 0, 1 and 2. The labels still show the depth itself.
    std::vector<LONG> rowOf(counts.size(), -1);
    LONG rows = 0;
    for (std::size_t depth = 0; depth < counts.size(); ++depth)
        if (counts[depth]) rowOf[depth] = rows++;
    if (!alloc_Table(rows, 1, get_StatisticName(6))) return false;
    for (std::size_t depth = 0; depth < counts.size(); ++depth) {
        if (rowOf[depth] < 0) continue;
        const LONG row = rowOf[depth];
        value(0, row) = static_cast<double>(counts[depth]);
        // The count is already known, and each counted person is placed exactly once below, so the
        // list fills without reallocating.
        cell(0, row).reserve(counts[depth]);
        rowLabels_[row] = number_Text(static_cast<LONG>(depth));
    }
    // The source's persons in their order first, then any further person reached from them; a placed
    // person's depth is negated so that it is placed once.
    for (const StatisticsPersonEntry& entry : persons_) {
        // find returns a pointer into the table, so negating through it marks the person there.
        // Persons without a positive depth were not counted and have no row, hence the test before
        // rowOf is used.
        LONG* depth = depths.find(entry.person.Get());
        if (!depth || *depth <= 0) continue;
        cell(0, rowOf[static_cast<std::size_t>(*depth)]).push_back(entry);
        *depth = -*depth;
    }
    // Only persons still positive are left, that is those missing from persons_. They get the key
    // -1 since depth, not a date, places them.
    depths.for_Each([&](IPerson* person, LONG depth) {
        if (depth > 0)
            cell(0, rowOf[static_cast<std::size_t>(depth)])
                .push_back(StatisticsPersonEntry{person, core::CPerson::from_Face(person), -1, 0});
    });
    columnLabels_[0] = core::load_String(kTextGenerations);
    categoryAxis_ = core::load_String(kTextGenerations);
    return true;
}
