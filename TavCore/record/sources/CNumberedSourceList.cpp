/*
 * Keeps a source list and a pool of source numbers in step, so that asking for a missing source
 * creates it on the spot. A lookup first tries the base list; only when that fails does it settle
 * on a number, build the source through the virtual new_Source, mark the number as used and store
 * the source.
 */
#include "TavCore/record/sources/CNumberedSourceList.h"

#include "TavCore/record/sources/CSource.h"

HRESULT CNumberedSourceList::add_Source(ISource* source) {
    HRESULT hr = CSourceList::add_Source(source);
    if (FAILED(hr)) return hr;
    LONG number = 0;
    hr = source->get_Id(&number);
    if (SUCCEEDED(hr)) numbers_.register_Id(number);
    return hr;
}

HRESULT CNumberedSourceList::remove_Source(LONG number) {
    numbers_.release(number);
    return CSourceList::remove_Source(number);
}

HRESULT CNumberedSourceList::get_Source(LONG number, ISource** out) {
    if (!out) return E_INVALIDARG;
    if (SUCCEEDED(CSourceList::get_Source(number, out))) return S_OK;
    // Without a number asked for, the pool gives one; the caller reads it from the new source's get_Id.
    if (number <= 0) number = numbers_.allocate();
    ComPtr<ISource> source;
    HRESULT hr = new_Source(number, &source);
    if (FAILED(hr)) return hr;
    // Marked only once the source exists, so a failed new_Source does not register the number
    // asked for.
    numbers_.register_Id(number);
    store(number, source.Get());
    *out = source.Detach();
    return S_OK;
}

HRESULT CNumberedSourceList::reset() {
    numbers_.reset();
    return CSourceList::reset();
}

HRESULT CNumberedSourceList::new_Source(LONG number, ISource** out) {
    return new_SourceObject(tree(), number, out);
}

HRESULT new_NumberedSourceList(IFamilyTree* tree, ISourceable** out) {
    return com::create_object<CNumberedSourceList, com::FailureAs<E_INVALIDARG>>(out, tree);
}
