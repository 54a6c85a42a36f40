/*
 * Exposes one computed statistics table through COM interfaces. set_Type is the call that drives
 * everything: it runs the computation in table_ and then rebuilds the label pointer arrays, and
 * the getters hand out pointers into that result without copying. Those pointers stay good only
 * until the next set_Type or the release of the object. Before the first set_Type the table is
 * empty and its kind is 7, which has an empty name. Collections and cells made here either hold
 * their own person references or are given the object whose vector they read.
 */
#include "TavCore/analysis/statistics/CStatistics.h"

#include <new>
#include <unordered_set>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/events/ItemBatches.h"
#include "model/IEnumObjects.h"
#include "model/IEnumStatisticTypes.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IStatisticTypeList.h"
#include "platform/gdi/icon.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

enum : UINT {
    kTextStatistics = 4450,
};

constexpr LONG kTypeIcon = 125;
// Must match the number of entries the constructor puts in types_, since set_Type reduces its
// argument by this modulus.
constexpr LONG kTypes = 7;

// Hands out a new type item for each stored type number.
struct TypeItems {
    // Borrowed from the statistics object, so that object has to outlive every collection built on
    // this source.
    const std::vector<LONG>* types;
    LONG count() const { return static_cast<LONG>(types->size()); }
    HRESULT get(LONG index, void** out) const {
        // The index goes to the vector unchecked, so it must lie in 0 to count() - 1. The cast
        // fixes the result as an IStatisticType pointer.
        return com::create_object<CStatisticType, com::FailureAs<E_INVALIDARG>>(
            reinterpret_cast<IStatisticType**>(out), (*types)[index]);
    }
};

// The caller gets a pointer into the string itself, which ends when that string is changed or
// destroyed. A null out is accepted and ignored.
HRESULT put_Text(const char16_t** out, const std::u16string& text) {
    if (out) *out = text.c_str();
    return S_OK;
}

}  // namespace

HRESULT CStatisticsFactory::create_Statistics(IStatistics** statistics, IUnknown* tree) {
    return com::create_object<CStatistics, com::FailureAs<E_OUTOFMEMORY>>(statistics, tree);
}

HRESULT create_StatisticsFactory(IUnknown** out) {
    return com::create_object<CStatisticsFactory, com::FailureAs<E_OUTOFMEMORY>>(
        reinterpret_cast<IStatisticsFactory**>(out));
}

// The tree is held as given, and computing starts only with set_Type. progressOwner_ stays null
// when the tree does not offer IFamilyTree, in which case set_Type reports progress to a null
// target.
CStatistics::CStatistics(IUnknown* tree) : types_{0, 1, 2, 3, 4, 5, 6}, tree_(tree) {
    com::ComPtr<IFamilyTree> family;
    if (tree && SUCCEEDED(tree->QueryInterface(com::iid_of<IFamilyTree>, &family))) progressOwner_ = family;
}

HRESULT CStatistics::get_Type(IStatisticType** type) {
    return com::create_object<CStatisticType, com::FailureAs<E_OUTOFMEMORY>>(type, table_.kind_);
}

// Negative types are refused because the remainder would be negative too. Larger ones wrap round:
// 9 becomes 9 % 7 = 2, so the table receives only kinds 0 to 6.
HRESULT CStatistics::set_Type(LONG type) {
    if (type < 0) return E_INVALIDARG;
    com::ComPtr<IProgressSrc> target;
    if (progressOwner_) progressOwner_->QueryInterface(com::iid_of<IProgressSrc>, &target);
    CProgress progress(target.Get());
    progress.SetAction(kTextStatistics);
    const bool computed = table_.set_Kind(type % kTypes, tree_.Get(), progress);
    // Needed after a failed computation as well, because the table may have dropped its label
    // strings by then and the old pointers would dangle.
    refresh_Labels();
    return computed ? S_OK : E_FAIL;
}

// The arrays hold raw pointers into the table's strings, so they are rebuilt as a whole whenever
// those strings may have moved or gone. Both vectors are complete before a getter passes out their
// data().
void CStatistics::refresh_Labels() {
    columnLabels_.clear();
    rowLabels_.clear();
    for (const std::u16string& label : table_.columnLabels_)
        columnLabels_.push_back(label.c_str());
    for (const std::u16string& label : table_.rowLabels_)
        rowLabels_.push_back(label.c_str());
}

HRESULT CStatistics::get_Types(IStatisticTypeList** types) {
    // TypeItems reads types_ in place, so this object is passed along with it as the collection's
    // owner.
    return core::make_Collection(types, get_Unknown(), TypeItems{&types_});
}

HRESULT CStatistics::get_Size(LONG* columns, LONG* rows) {
    if (columns) *columns = table_.columns_;
    if (rows) *rows = table_.rows_;
    return S_OK;
}

HRESULT CStatistics::get_Title(const char16_t** title) {
    return put_Text(title, table_.title_);
}

HRESULT CStatistics::get_TableText1(const char16_t** text) {
    return put_Text(text, table_.extraText_);
}

HRESULT CStatistics::get_TableText2(const char16_t** text) {
    return put_Text(text, table_.categoryAxis_);
}

HRESULT CStatistics::get_TableText3(const char16_t** text) {
    return put_Text(text, table_.valueAxis_);
}

// The values lie column after column, at column * rows + row. In a table of 2 columns by 20 rows,
// column 1 row 3 is at index 23. Callers take the bounds from get_Size.
HRESULT CStatistics::get_Values(const double** values) {
    if (values) *values = table_.values_.data();
    return S_OK;
}

HRESULT CStatistics::get_ColumnLabels(const char16_t* const** labels) {
    if (labels) *labels = columnLabels_.data();
    return S_OK;
}

HRESULT CStatistics::get_RowLabels(const char16_t* const** labels) {
    if (labels) *labels = rowLabels_.data();
    return S_OK;
}

HRESULT CStatistics::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Seeding the set with the persons without a value makes the insert below fail for them, so
    // one test drops both these persons and repeated ones. While noValue_ is empty, as before the
    // first computation, every distinct person of the tree is listed.
    std::unordered_set<IUnknown*> seen;
    for (const StatisticsPersonEntry& entry : table_.noValue_)
        seen.insert(entry.person.Get());
    std::vector<com::ComPtr<IUnknown>> persons;
    com::ComPtr<IPersonManager> manager;
    com::ComPtr<IObjectCollection> all;
    if (tree_ && SUCCEEDED(tree_->QueryInterface(com::iid_of<IPersonManager>, &manager)) &&
        SUCCEEDED(manager->get_Persons(&all)))
        visit_Items<IUnknown, IEnumObjects>(all.Get(), [&](IUnknown* item) {
            // The set compares addresses, so each item is asked for IPerson first to get the same
            // kind of pointer that the table's entries hold.
            com::ComPtr<IPerson> person;
            if (SUCCEEDED(item->QueryInterface(com::iid_of<IPerson>, &person)) &&
                seen.insert(person.Get()).second)
                persons.emplace_back(person);
        });
    return core::guard_Logged([&] {
        // The collection outlives this call, so the local vector is moved into a holder object
        // that keeps it alive.
        auto holder = com::make_object<core::CVectorHolder<com::ComPtr<IUnknown>>>(std::move(persons));
        return core::make_Collection(out, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
    });
}

HRESULT CStatistics::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CStatistics::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = core::load_String(kTextStatistics);
    if (display) *display = table_.title_.c_str();
    return S_OK;
}

HRESULT CStatistics::get_Properties(IUnknown** out) {
    InfoRows rows;
    for (LONG type : types_) {
        com::ComPtr<IObjectInfo> item;
        HRESULT hr =
            com::create_object<CStatisticType, com::FailureAs<E_OUTOFMEMORY>>(item.GetAddressOf(), type);
        // An early return releases the items made so far, as rows owns them.
        if (FAILED(hr)) return hr;
        rows.push_back(item);
    }
    return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(out));
}

HRESULT CStatistics::get_Cell(LONG column, LONG row, IPersonManager** persons) {
    // The bounds are tested first because cell() indexes without a check. Any position outside,
    // such as column -1, selects noValue_, and in an empty table every position is outside.
    const bool inside = column >= 0 && column < table_.columns_ && row >= 0 && row < table_.rows_;
    const StatisticsPersonList& list = inside ? table_.cell(column, row) : table_.noValue_;
    return com::create_object<CStatisticsCell, com::FailureAs<E_INVALIDARG>>(persons, get_Unknown(), list);
}

HRESULT CStatistics::get_String(const char16_t** text) {
    return get_Title(text);
}

HRESULT CStatisticType::get_Name(const char16_t** name) {
    // A null out is an error here, unlike in the text getters of CStatistics, which ignore it.
    if (!name) return E_POINTER;
    *name = CStatisticsTable::get_StatisticName(type_);
    return S_OK;
}

HRESULT CStatisticType::get_Value(LONG* type) {
    if (!type) return E_POINTER;
    *type = type_;
    return S_OK;
}

HRESULT CStatisticType::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CStatisticType::get_Caption(const char16_t** kind, const char16_t** display) {
    if (kind) *kind = core::load_String(core::kTextStatistic);
    if (display) *display = CStatisticsTable::get_StatisticName(type_);
    return S_OK;
}

HRESULT CStatisticType::get_Properties(IUnknown** out) {
    return make_InfoCollection(com::iid_of<IObjectSequence>, InfoRows(), reinterpret_cast<void**>(out));
}

HRESULT CStatisticType::get_Icon(HICON* icon) {
    // LoadIconW returns a shared icon, so the caller must not destroy it.
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kTypeIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CStatisticType::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kTypeIcon;
    return S_OK;
}

HRESULT CStatisticType::get_String(const char16_t** text) {
    return get_Name(text);
}

CStatisticsCell::CStatisticsCell(IUnknown* statistics, const StatisticsPersonList& persons)
    : statistics_(statistics) {
    // Only the person references are copied. The entry's key, value and direct data pointer are
    // left behind with the table.
    persons_.reserve(persons.size());
    for (const StatisticsPersonEntry& entry : persons)
        persons_.emplace_back(entry.person);
}

HRESULT CStatisticsCell::get_Persons(IObjectCollection** out) {
    // The collection reads persons_ in place, so the cell itself is passed as its owner.
    return core::make_Collection(
        out, get_Unknown(),
        core::NodeItems<std::vector<com::ComPtr<IUnknown>>, core::Asked<IPerson>>{&persons_});
}
