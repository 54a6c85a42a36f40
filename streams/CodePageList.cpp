// EnumCodePages: every encoding name the registry accepts, as a list of texts with an enumerator.
#include <vector>

#include "platform/com/enum.h"
#include "streams/CodePages.h"
#include "streams/Guard.h"
#include "streams/streams.h"

namespace streams {

namespace {

// One name; the text is the registry's pooled copy.
class CName final : public com::ComObject<IStringable> {
public:
    // Keeps the pointer without copying, which holds because the registry is a static object and
    // its names stay in place.
    explicit CName(const char16_t* name) : name_(name) {}
    HRESULT get_String(const char16_t** text) override {
        if (!text) return E_POINTER;
        *text = name_;
        return S_OK;
    }

private:
    const char16_t* name_;
};

// Walks the registry's names in the order get_Names sorts them, without regard to case. The only
// state is a zero-based position that never passes the number of names.
class CNameEnum final : public com::ComObject<IEnumStrings> {
public:
    explicit CNameEnum(std::size_t position = 0) : position_(position) {}

    HRESULT Next(ULONG count, IStringable** items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        // A null array is accepted when no items are asked for.
        if (count > 0 && !items) return E_POINTER;
        const auto& names = CCodePages::get().get_Names();
        ULONG made = 0;
        while (made < count && position_ < names.size()) {
            HRESULT hr = make_Export<CName>(&items[made], names[position_]);
            if (FAILED(hr)) {
                // Names already made are released and their slots cleared; fetched is still 0, so
                // the caller has nothing to release after a failure.
                for (ULONG i = 0; i < made; ++i) {
                    items[i]->Release();
                    items[i] = nullptr;
                }
                return hr;
            }
            ++made;
            ++position_;
        }
        if (fetched) *fetched = made;
        // With 10 names and the position at 8, asking for 5 gives 2 and S_FALSE. Asking for 0
        // gives S_OK.
        return made == count ? S_OK : S_FALSE;
    }

    HRESULT Skip(ULONG count) override {
        std::size_t size = CCodePages::get().get_Names().size();
        // Cannot wrap below zero, as Next and this method both stop at the size.
        std::size_t left = size - position_;
        // With 10 names and the position at 8, skipping 5 moves to 10 and returns S_FALSE.
        position_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }

    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }

    // The copy starts at the current position and then moves independently.
    HRESULT Clone(IEnumStrings** out) override { return make_Export<CNameEnum>(out, position_); }

private:
    std::size_t position_;
};

class CCodePageList final : public com::ComObject<IStringList> {
public:
    // Holds a counted reference to the shared registry, given back in the destructor.
    CCodePageList() : registry_(&CCodePages::get()) { registry_->AddRef(); }
    ~CCodePageList() override { registry_->Release(); }

    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<int>(registry_->get_Names().size());
        return S_OK;
    }

    HRESULT get_Item(int index, IStringable** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        const auto& names = registry_->get_Names();
        // Indexes start at 1: with 3 names, 1 to 3 are valid, while 0 and 4 fail. Testing for less
        // than 1 first keeps a negative index out of the unsigned cast.
        if (index < 1 || static_cast<std::size_t>(index) > names.size()) return E_FAIL;
        return make_Export<CName>(item, names[index - 1]);
    }

    HRESULT get_Enum(IEnumStrings** out) override {
        if (!out) return E_POINTER;
        return make_Export<CNameEnum>(out);
    }

protected:
    // The list answers IObjectList as itself and IEnumStrings with a new enumerator, a tear-off of the list.
    void* query_Face(REFIID iid) override {
        return iid == IID_IObjectList ? static_cast<IStringList*>(this) : nullptr;
    }
    HRESULT query_TearOff(REFIID iid, void** out) override {
        if (iid != __uuidof(IEnumStrings)) return E_NOINTERFACE;
        ComPtr<IEnumStrings> names;
        const HRESULT hr = get_Enum(&names);
        // The enumerator is tied to the list's own IUnknown, and the local reference is handed
        // over by the move.
        return FAILED(hr) ? hr : com::tear_OffEnumerator(get_Unknown(), std::move(names), out);
    }

private:
    CCodePages* registry_;
};

}  // namespace

}  // namespace streams

using namespace streams;

// Each call makes a new list object over the one registry.
extern "C" HRESULT EnumCodePages(IStringList** out) {
    return make_Export<CCodePageList>(out);
}
