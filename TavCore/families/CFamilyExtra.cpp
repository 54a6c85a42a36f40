/*
 * Holds a family's sources container, which get_Sources makes on the first call and hands out
 * again on later ones.
 */
#include "TavCore/families/CFamilyExtra.h"

#include "TavCore/persons/CFamily.h"
#include "TavCore/sources/CNumberedSourceList.h"
#include "TavCore/tree/CFamilyTree.h"

namespace core {

// sources_ starts null here, so the copy makes its own container for the new owner when first
// asked.
CFamilyExtra::CFamilyExtra(const CFamilyExtra& /*other*/, CFamily* owner) : owner_(owner) {}

CFamilyExtra::~CFamilyExtra() = default;

HRESULT CFamilyExtra::get_Sources(ISourceable** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!sources_) {
        // A family without a tree still gets a container, made with a null tree.
        CFamilyTree* tree = owner_->tree();
        HRESULT hr = new_NumberedSourceList(tree ? static_cast<IFamilyTree*>(tree) : nullptr, &sources_);
        if (FAILED(hr)) return hr;
    }
    return sources_->QueryInterface(out);
}

}  // namespace core
