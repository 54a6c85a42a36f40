/*
 * Wraps a filter list so that its enumerators pass over entries equal to ones already delivered.
 * CreateUniqueFileFilters takes the source's list once and puts it behind CUniqueFileFilters,
 * which hands out one CUniqueList; that list sends count and index straight to the source and
 * makes a CUniqueEnum for each enumeration. The enumerator pulls blocks from its source and offers
 * each entry to its seen set, which decides by EntryHash and compare_Entries. Because the count is
 * the source's, an enumeration may deliver fewer entries than get_Count says.
 */
#include "Pixelon/filters/UniqueFilterList.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/com/ComObject.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// Entries asked of the source at a time; a shorter answer is taken as its end.
constexpr ULONG BUFFER_SIZE = 11;

// The view borrows the entry's text and must not outlive the entry. A failed call gives nullopt,
// which is kept apart from an empty text.
std::optional<std::u16string_view> key_Of(IFilterInfo* entry) {
    const char16_t* key = nullptr;
    if (FAILED(entry->get_Key(&key))) return std::nullopt;
    return text::view(key);
}

std::optional<std::u16string_view> name_Of(IFilterInfo* entry) {
    const char16_t* name = nullptr;
    if (FAILED(entry->get_Name(&name))) return std::nullopt;
    return text::view(name);
}

// An entry without IPersist and one whose GetClassID fails both give nullopt, so the two compare
// equal here.
std::optional<CLSID> class_Of(IFilterInfo* entry) {
    ComPtr<IPersist> persist;
    CLSID id{};
    if (FAILED(entry->QueryInterface(IID_PPV_ARGS(&persist))) || !persist || FAILED(persist->GetClassID(&id)))
        return std::nullopt;
    return id;
}

// An unreadable value orders first; two unreadable values are equal.
template <class T, class Compare>
int compare_Optional(const std::optional<T>& a, const std::optional<T>& b, Compare compare) {
    // With a readable and b not, this is 1 - 0 = 1; the other way round it is -1, and with both
    // unreadable 0.
    if (!a || !b) return int(bool(a)) - int(bool(b));
    return compare(*a, *b);
}

// Key, then name (both without regard to case), then class id byte by byte.
int compare_Entries(IFilterInfo* a, IFilterInfo* b) {
    if (a == b) return 0;
    const auto texts = [](std::u16string_view x, std::u16string_view y) {
        return text::compare_NoCase(x, y);
    };
    // Each later value is read only on a tie. "*.bmp" and "*.BMP" with the same name but different
    // class ids therefore remain two entries.
    if (int c = compare_Optional(key_Of(a), key_Of(b), texts)) return c;
    if (int c = compare_Optional(name_Of(a), name_Of(b), texts)) return c;
    return compare_Optional(class_Of(a), class_Of(b), [](const CLSID& x, const CLSID& y) {
        return std::memcmp(&x, &y, sizeof(CLSID));  // memcmp compares unsigned bytes
    });
}

// Sampled sum over the case-folded key, so that entries comparing equal hash equal.
struct EntryHash {
    // Only the key enters the hash; entries that share a key but differ in name or class id
    // collide and are told apart by EntryEqual. Unreadable keys all give 0, as they compare equal.
    std::size_t operator()(const ComPtr<IFilterInfo>& entry) const {
        const auto key = key_Of(entry.Get());
        if (!key) return 0;
        const std::u16string folded = text::to_Lower(*key);
        // A folded key of 5 characters has step 1 and is summed whole; one of 40 has step 3 and
        // gives 13 samples, at 0, 3 and so on to 36. The sum never takes more than 15.
        const std::size_t n = folded.size(), step = n / 16 + 1;
        std::uint32_t h = 0xDEADBEEF;
        for (std::size_t i = 0; i + step <= n; i += step)
            h += folded[i];
        return h;
    }
};

struct EntryEqual {
    bool operator()(const ComPtr<IFilterInfo>& a, const ComPtr<IFilterInfo>& b) const {
        return compare_Entries(a.Get(), b.Get()) == 0;
    }
};

// Holds a reference on every entry, so that later comparisons read live objects.
using SeenSet = std::unordered_set<ComPtr<IFilterInfo>, EntryHash, EntryEqual>;

class CUniqueEnum final : public com::ComObject<IEnumFilterInfo> {
public:
    CUniqueEnum(ComPtr<IEnumFilterInfo> source, SeenSet seen)
        : source_(std::move(source)), seen_(std::move(seen)) {}

    // Repeated entries do not count towards the request, so one call may go through several
    // blocks. S_FALSE means that the source ended before count entries were found.
    HRESULT Next(ULONG count, IFilterInfo** items, ULONG* fetched) override {
        if (count && !items) return E_POINTER;
        ULONG given = 0;
        HRESULT hr = S_OK;
        while (given < count) {
            if (position_ == end_) {
                if (exhausted_) break;
                hr = refill();
                if (FAILED(hr)) break;
                // When the source's length is a multiple of the block size, its end shows only
                // here: with 22 entries, the third refill brings none.
                if (position_ == end_) break;
            }
            ComPtr<IFilterInfo>& entry = buffer_[position_++];
            // The insert both tests and records: it fails for an entry equal to an earlier one,
            // and otherwise the set keeps its own reference.
            if (!entry || !seen_.insert(entry).second) continue;
            items[given++] = ComPtr<IFilterInfo>(entry).Detach();
        }
        // Set on failure too: the entries already placed in items carry references that the caller
        // must release.
        if (fetched) *fetched = given;
        if (FAILED(hr)) return hr;
        return given < count ? S_FALSE : S_OK;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    // The seen set stays: what was delivered is not delivered again.
    HRESULT Reset() override {
        // Entries buffered but not yet examined are dropped here and come again from the source.
        release_Buffer();
        exhausted_ = false;
        return source_->Reset();
    }
    HRESULT Clone(IEnumFilterInfo** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IEnumFilterInfo> source;
        HRESULT hr = source_->Clone(&source);
        if (FAILED(hr)) return hr;
        // The source's clone already stands behind the buffered block, so the buffer and its
        // positions must be copied too, or the copy would miss the entries still waiting there.
        // Each enumerator then goes on with its own seen set.
        auto copy = com::make_object<CUniqueEnum>(std::move(source), seen_);
        copy->buffer_ = buffer_;
        copy->position_ = position_;
        copy->end_ = end_;
        copy->exhausted_ = exhausted_;
        *out = copy.Detach();
        return S_OK;
    }

private:
    void release_Buffer() {
        for (auto& entry : buffer_)
            entry.Reset();
        position_ = end_ = 0;
    }
    HRESULT refill() {
        release_Buffer();
        IFilterInfo* raw[BUFFER_SIZE] = {};
        ULONG n = 0;
        HRESULT hr = source_->Next(BUFFER_SIZE, raw, &n);
        n = std::min(n, BUFFER_SIZE);
        // Attach takes over the references that Next gave, without adding one. This runs before
        // the failure test so that entries delivered along with an error are still released with
        // the buffer; end_ stays 0 then, and they are not examined.
        for (ULONG i = 0; i < n; ++i)
            buffer_[i].Attach(raw[i]);
        if (FAILED(hr)) return hr;
        end_ = n;
        exhausted_ = n < BUFFER_SIZE;
        return hr;
    }

    ComPtr<IEnumFilterInfo> source_;
    SeenSet seen_;
    // Entries from position_ up to end_ are fetched but not yet examined; those before position_
    // are done with.
    std::array<ComPtr<IFilterInfo>, BUFFER_SIZE> buffer_;
    ULONG position_ = 0;
    ULONG end_ = 0;
    bool exhausted_ = false;
};

class CUniqueList final : public com::ComObject<IFilterInfoList> {
public:
    explicit CUniqueList(ComPtr<IFilterInfoList> source) : source_(std::move(source)) {}
    HRESULT get_Count(int* count) override { return source_->get_Count(count); }
    HRESULT get_Item(int index, IFilterInfo** item) override { return source_->get_Item(index, item); }
    HRESULT get_Enum(IEnumFilterInfo** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IEnumFilterInfo> source;
        HRESULT hr = source_->get_Enum(&source);
        if (FAILED(hr)) return hr;
        if (!source) return E_FAIL;
        return com::create_object<CUniqueEnum>(out, std::move(source), seen_);
    }

private:
    ComPtr<IFilterInfoList> source_;
    SeenSet seen_;  // empty: each enumerator starts from a copy
};

class CUniqueFileFilters final : public com::ComObject<IFileFilters> {
public:
    explicit CUniqueFileFilters(ComPtr<IFilterInfoList> source)
        : list_(com::make_object<CUniqueList>(std::move(source))) {}
    HRESULT get_Filters(IFilterInfoList** out) override {
        if (!out) return E_POINTER;
        *out = ComPtr<IFilterInfoList>(list_).Detach();
        return S_OK;
    }

private:
    ComPtr<CUniqueList> list_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateUniqueFileFilters(IFileFilters** out, IFileFilters* source) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFilterInfoList> list;
    // A source whose get_Filters fails is answered like a null one; its own error code is not
    // passed on.
    if (!source || FAILED(source->get_Filters(&list)) || !list) return E_INVALIDARG;
    return com::create_object<pixelon::CUniqueFileFilters, com::FailureAs<E_INVALIDARG>>(out,
                                                                                         std::move(list));
}
