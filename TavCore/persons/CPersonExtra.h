// The less common data of a person, made on first need and deleted with it: addresses and source
// citations, each made when first asked for.
#pragma once

#include <memory>

#include "TavCore/values/CAddressSlots.h"
#include "platform/com/ComPtr.h"

struct ISourceable;

namespace core {

class CPerson;

class CPersonExtra {
public:
    explicit CPersonExtra(CPerson* owner);
    // Copies each part the source has, making the missing ones.
    CPersonExtra(const CPersonExtra& other, CPerson* owner);
    CPersonExtra(const CPersonExtra&) = delete;
    CPersonExtra& operator=(const CPersonExtra&) = delete;
    ~CPersonExtra();

    CAddressSlots& get_Addresses();
    // Made through the tree's IFamilyTree on first request; null and E_INVALIDARG without a tree.
    HRESULT get_Sources(ISourceable** out);

private:
    CPerson* owner_;
    std::unique_ptr<CAddressSlots> addresses_;
    com::ComPtr<ISourceable> sources_;
};

}  // namespace core
