// Filter lists over (pattern, name) pairs, as the image library makes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TavCommon/settings/IFileFilters.h"
#include "platform/com/ComObject.h"
#include "platform/com/enum.h"

namespace common_test {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Filter lists held in memory, for tests that need an IFileFilters without the image library.
// CFakeFilters keeps plain pairs and on request builds a CFakeFilterList, which wraps each pair in
// a CFakeFilterInfo. list_Filters goes the other way and turns any filter list back into pairs for
// comparison; add_Filters uses it to copy from another list. The strings handed out point into the
// info object, so they last as long as that object does.
class CFakeFilterInfo final : public com::ComObject<IFilterInfo> {
public:
    CFakeFilterInfo(std::u16string key, std::u16string name) : key_(std::move(key)), name_(std::move(name)) {}
    HRESULT get_Key(const char16_t** key) override {
        *key = key_.c_str();
        return S_OK;
    }
    HRESULT get_Name(const char16_t** name) override {
        *name = name_.c_str();
        return S_OK;
    }

private:
    std::u16string key_, name_;
};

class CFakeFilterList final : public com::ComObject<IFilterInfoList> {
public:
    explicit CFakeFilterList(const Pairs& filters) {
        for (const auto& [key, name] : filters)
            items_.push_back(com::make_object<CFakeFilterInfo>(key, name));
    }
    HRESULT get_Count(int* count) override {
        *count = static_cast<int>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(int index, IFilterInfo** item) override {
        // Indexes start at 1: a list of two answers 1 and 2, and fails for 0 and 3. The item is
        // returned with a reference that the caller must release.
        if (index < 1 || index > static_cast<int>(items_.size())) return E_FAIL;
        *item = items_[index - 1].Get();
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumFilterInfo** out) override {
        // These pointers carry no references of their own; items_ keeps the objects alive during
        // the call.
        std::vector<IFilterInfo*> items;
        for (const auto& item : items_)
            items.push_back(item.Get());
        return com::create_Enumerator(items, out);
    }

private:
    std::vector<ComPtr<CFakeFilterInfo>> items_;
};

// Every (pattern, name) of a filter list, in order.
inline Pairs list_Filters(IFileFilters* filters) {
    Pairs out;
    ComPtr<IFilterInfoList> list;
    // A missing list and a list that fails both read as empty, so a caller cannot tell them from
    // one without filters.
    if (!filters || FAILED(filters->get_Filters(&list))) return out;
    int count = 0;
    list->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        ComPtr<IFilterInfo> item;
        const char16_t *key = nullptr, *name = nullptr;
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_Key(&key)) &&
            SUCCEEDED(item->get_Name(&name)))
            out.emplace_back(key, name);
    }
    return out;
}

class CFakeFilters final : public com::ComObject<IFileFiltersManager> {
public:
    explicit CFakeFilters(Pairs filters = {}) : filters_(std::move(filters)) {}
    HRESULT get_Filters(IFilterInfoList** out) override {
        // The list is built from the pairs held now. Filters added later do not appear in a list
        // already handed out.
        return com::create_object<CFakeFilterList>(out, filters_);
    }
    HRESULT add_Filters(IFileFilters* filters) override {
        if (!filters) return E_INVALIDARG;
        // The pairs are copied out before the first one is appended, so a manager can even be
        // added to itself.
        for (auto& pair : list_Filters(filters))
            filters_.push_back(std::move(pair));
        return S_OK;
    }

private:
    Pairs filters_;
};

}  // namespace common_test
