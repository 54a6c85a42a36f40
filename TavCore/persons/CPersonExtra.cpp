/*
 * Creates a person's address slots and source list on first request, and copies a source list by
 * having a fresh one made through the new owner's tree and filled from the other.
 */
#include "TavCore/persons/CPersonExtra.h"

#include "TavCore/model/ICopyTo.h"
#include "TavCore/model/ISourceable.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/sources/CSourceList.h"
#include "TavCore/tree/CFamilyTree.h"

namespace core {

CPersonExtra::CPersonExtra(CPerson* owner) : owner_(owner) {}

CPersonExtra::CPersonExtra(const CPersonExtra& other, CPerson* owner) : owner_(owner) {
    if (other.addresses_) addresses_ = std::make_unique<CAddressSlots>(*other.addresses_);
    if (!other.sources_) return;
    ComPtr<ISourceable> sources;
    ComPtr<ICopyTo> copier;
    // get_Sources works on the new object here, so its owner must already have a tree. If either
    // request fails, the citations are skipped and the constructor still completes.
    if (SUCCEEDED(get_Sources(&sources)) && SUCCEEDED(other.sources_.As(&copier)))
        copier->copy_To(sources.Get());
}

CPersonExtra::~CPersonExtra() = default;

CAddressSlots& CPersonExtra::get_Addresses() {
    if (!addresses_) addresses_ = std::make_unique<CAddressSlots>();
    return *addresses_;
}

HRESULT CPersonExtra::get_Sources(ISourceable** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!sources_) {
        CFamilyTree* tree = owner_->tree();
        if (!tree) return E_INVALIDARG;
        HRESULT hr = new_SourceList(static_cast<IFamilyTree*>(tree), &sources_);
        if (FAILED(hr)) return hr;
    }
    return sources_.CopyTo(out);
}

}  // namespace core
