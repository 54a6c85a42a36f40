/*
 * Walks a pane's object list with an index that starts one before the first entry. has_More looks
 * one place ahead and must have answered true before each next, which moves on without checking
 * the range.
 */
#include "TavNode/pane/CPaneIterator.h"

#include "TavNode/pane/CStdPane.h"

namespace node {

CPaneIterator::CPaneIterator(CStdPane* pane) : pane_(pane) {}

bool CPaneIterator::has_More() {
    return index_ + 1 < pane_->get_Count();
}

IUnknown* CPaneIterator::next(int* tag) {
    ++index_;
    const auto& entry = pane_->objects_[static_cast<std::size_t>(index_)];
    if (tag) *tag = entry.tag;
    IUnknown* object = entry.object.Get();
    // The caller gets a reference of its own and must release it; an entry without an object gives
    // null.
    if (object) object->AddRef();
    return object;
}

HRESULT create_PaneIterator(IIterator** out, CStdPane* pane) {
    return com::create_object<CPaneIterator, com::FailureAs<E_INVALIDARG>>(out, pane);
}

}  // namespace node
