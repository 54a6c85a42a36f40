// The less common data of a family, made on first need and deleted with it: the family's sources container
// (numbered, made on first request and never copied).
#pragma once

#include "TavCore/model/ISourceable.h"
#include "platform/com/ComPtr.h"

namespace core {

class CFamily;

class CFamilyExtra {
public:
    explicit CFamilyExtra(CFamily* owner) : owner_(owner) {}
    // A copy for another family: the sources stay with the other.
    CFamilyExtra(const CFamilyExtra& other, CFamily* owner);
    CFamilyExtra(const CFamilyExtra&) = delete;
    CFamilyExtra& operator=(const CFamilyExtra&) = delete;
    ~CFamilyExtra();

    // The sources container, made for the family's tree on first request.
    HRESULT get_Sources(ISourceable** out);

private:
    CFamily* owner_;
    ComPtr<ISourceable> sources_;
};

}  // namespace core
