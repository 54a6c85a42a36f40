/*
 * Builds control pages in memory from a zero-terminated array of kinds. The factory makes one
 * source for each kind, all with the same two objects, and collects them in a list, which creates
 * a read-only collection over its pages on request.
 */
#include "TavDlgX/pages/ControlPageSource.h"

#include "TavCore/foundation/collections/CCollection.h"

namespace tavdlgx {

namespace {

// A null out is skipped, so a caller can ask for just one object. Otherwise it receives its own
// reference, or null.
template <class T>
void hand_Out(T** out, const ComPtr<T>& value) {
    if (!out) return;
    *out = value.Get();
    if (*out) (*out)->AddRef();
}

struct PageItems {
    const std::vector<ComPtr<IControlPage>>* pages;
    LONG count() const { return static_cast<LONG>(pages->size()); }
    // The index starts at 0 and is not checked here.
    HRESULT get(LONG index, void** out) const {
        IControlPage* page = (*pages)[static_cast<size_t>(index)].Get();
        page->AddRef();
        *out = page;
        return S_OK;
    }
};

}  // namespace

CControlPageSource::CControlPageSource(int kind, IUnknown* object, IUnknown* other)
    : kind_(kind), object_(object), other_(other) {
    const std::string number = std::to_string(kind);
    // Widening char by char is enough for digits: kind 12 gives "Control: 12".
    title_ = u"Control: " + std::u16string(number.begin(), number.end());
}

HRESULT CControlPageSource::get_Objects(IUnknown** object, IUnknown** other, IUnknown**) {
    hand_Out(object, object_);
    hand_Out(other, other_);
    return S_OK;
}

HRESULT CControlPageSource::get_Title(const char16_t** text) {
    // The text belongs to the source and must not be used after it is gone.
    if (!text) return E_POINTER;
    *text = title_.c_str();
    return S_OK;
}

HRESULT CControlPageSource::get_Kind(int* kind) {
    if (!kind) return E_POINTER;
    *kind = kind_;
    return S_OK;
}

HRESULT CControlPageList::get_Pages(IControlPages** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    using Pages = core::CCollection<IControlPages, PageItems>;
    // The items point into this list's own vector, so the list is passed along as their owner.
    return com::create_object<Pages, com::FailureAs<E_OUTOFMEMORY>>(out, static_cast<IControlPageList*>(this),
                                                                    PageItems{&pages_});
}

ComPtr<CControlPageList> make_ControlPageList(const int* kinds, IUnknown* object, IUnknown* other) {
    ComPtr<CControlPageList> list = com::make_object<CControlPageList>();
    for (const int* kind = kinds; kind && *kind; ++kind)
        list->add(com::make_object<CControlPageSource>(*kind, object, other));
    return list;
}

}  // namespace tavdlgx
