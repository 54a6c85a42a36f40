// The less common data of a person, made on first need and deleted with it: addresses, further events,
// pictures and source citations, each made when first asked for.
#pragma once

#include <memory>

#include "TavCore/images/CImageList.h"
#include "TavCore/values/CAddressSlots.h"
#include "platform/com/ComPtr.h"

class CPerson;
struct IEventList;
struct IFamilyTree;
struct ISourceable;

class CPersonExtra {
public:
    explicit CPersonExtra(CPerson* owner);
    // Copies each part the source has, making the missing ones.;
    CPersonExtra(const CPersonExtra& other, CPerson* owner);
    CPersonExtra(const CPersonExtra&) = delete;
    CPersonExtra& operator=(const CPersonExtra&) = delete;
    ~CPersonExtra();
    CAddressSlots& get_Addresses();
    HRESULT get_ExtraEvents(IEventList** out);
    CImageList& get_Pictures();
    // Made through the tree's IFamilyTree on first request.
    HRESULT get_Sources(ISourceable** out);

private:
    CPerson* owner_;
    std::unique_ptr<CAddressSlots> addresses_;
    // over the person event-type list
    com::ComPtr<IEventList> extraEvents_;
    std::unique_ptr<CImageList> pictures_;
    com::ComPtr<ISourceable> sources_;
};
