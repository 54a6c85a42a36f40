/*
 * Presents several filter lists as one. The manager gathers lists, get_Filters wraps the current
 * set in a combined list, and that list counts, indexes and enumerates across them by asking each
 * inner list in turn. Manager, lists and enumerators share the set through a shared_ptr; since
 * adding swaps in a new vector and leaves the old one unchanged, a walk in progress is not
 * disturbed.
 */
#include "Pixelon/filters/FilterListCombiner.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"

namespace pixelon {

namespace {

using Lists = std::vector<ComPtr<IFilterInfoList>>;

// Walks the lists' enumerators one after the other; Next fills across list boundaries.
class CCombinedEnum final : public com::ComObject<IEnumFilterInfo> {
public:
    CCombinedEnum(std::shared_ptr<const Lists> lists, std::size_t list, ComPtr<IEnumFilterInfo> current)
        : lists_(std::move(lists)), list_(list), current_(std::move(current)) {}

    HRESULT Next(ULONG count, IFilterInfo** items, ULONG* fetched) override {
        if (count && !items) return E_POINTER;
        ULONG got = 0;
        HRESULT last = S_OK;
        // Asked for 5 items over lists of 3 and 4, the first round gets 3, and the short count
        // moves on to the second list. Its round gets the other 2 and leaves that enumerator open
        // for the next call.
        while (got < count && list_ < lists_->size()) {
            if (!current_) {
                last = (*lists_)[list_]->get_Enum(&current_);
                // A list that gives no enumerator is passed over. Its error stays in last only
                // until a later inner call overwrites it.
                if (FAILED(last) || !current_) {
                    current_.Reset();
                    ++list_;
                    continue;
                }
            }
            const ULONG wanted = count - got;
            ULONG n = 0;
            last = current_->Next(wanted, items + got, &n);
            // A failed call counts as having given nothing, whatever it wrote to n, and the short
            // count then moves the walk to the next list.
            if (FAILED(last)) n = 0;
            got += n;
            if (n < wanted) {
                current_.Reset();
                ++list_;
            }
        }
        if (fetched) *fetched = got;
        if (FAILED(last)) return last;
        return got == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override {
        current_.Reset();
        list_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFilterInfo** out) override {
        if (!out) return E_POINTER;
        ComPtr<IEnumFilterInfo> current;
        // Without an open enumerator the list index alone describes the position, and the copy
        // opens that list on its first Next.
        if (current_) {
            HRESULT hr = current_->Clone(&current);
            if (FAILED(hr)) return *out = nullptr, hr;
        }
        return com::create_object<CCombinedEnum>(out, lists_, list_, std::move(current));
    }

private:
    std::shared_ptr<const Lists> lists_;
    std::size_t list_;
    ComPtr<IEnumFilterInfo> current_;
};

class CFileFiltersCombiner;

// The filters of the combiner's lists, counted from 1 across the lists in order.
class CCombinedList final : public com::ComObject<IFilterInfoList> {
public:
    CCombinedList(ComPtr<IUnknown> owner, std::shared_ptr<const Lists> lists)
        : owner_(std::move(owner)), lists_(std::move(lists)) {}

    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        for (const auto& list : *lists_) {
            int n = 0;
            HRESULT hr = list->get_Count(&n);
            if (FAILED(hr)) return hr;
            *count += n;
        }
        return S_OK;
    }
    HRESULT get_Item(int index, IFilterInfo** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1) return E_FAIL;
        // The rest is an offset from 0 that shrinks by each list passed. With lists of 3 and 4,
        // index 5 starts as 4, becomes 1 after the first list, and fetches item 2 of the second.
        int rest = index - 1;
        for (const auto& list : *lists_) {
            int n = 0;
            HRESULT hr = list->get_Count(&n);
            if (FAILED(hr)) return hr;
            if (rest < n) return list->get_Item(rest + 1, item);
            rest -= n;
        }
        return E_FAIL;
    }
    HRESULT get_Enum(IEnumFilterInfo** out) override {
        return com::create_object<CCombinedEnum>(out, lists_, std::size_t{0}, ComPtr<IEnumFilterInfo>());
    }

private:
    // No method reads this; the reference keeps the combiner alive as long as the list.
    ComPtr<IUnknown> owner_;
    std::shared_ptr<const Lists> lists_;
};

class CFileFiltersCombiner final : public com::ComObject<IFileFiltersManager> {
public:
    CFileFiltersCombiner() : lists_(std::make_shared<Lists>()) {}

    // A collection over the lists added so far.
    HRESULT get_Filters(IFilterInfoList** out) override {
        return com::create_object<CCombinedList>(out, ComPtr<IUnknown>(get_Unknown()), lists_);
    }
    HRESULT add_Filters(IFileFilters* filters) override {
        if (!filters) return E_INVALIDARG;
        ComPtr<IFilterInfoList> list;
        // The list is fetched once, and the source object is not kept.
        HRESULT hr = filters->get_Filters(&list);
        if (FAILED(hr)) return hr;
        if (!list) return E_FAIL;
        // Collections handed out keep the lists they were made over.
        auto grown = std::make_shared<Lists>(*lists_);
        grown->push_back(std::move(list));
        lists_ = std::move(grown);
        return hr;
    }

private:
    std::shared_ptr<Lists> lists_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateFileFilterManager(IFileFiltersManager** out) {
    return com::create_object<pixelon::CFileFiltersCombiner, com::FailureAs<E_INVALIDARG>>(out);
}
