// A source container that also hands out free source numbers: the tree's register of all sources and the
// container of each family.
#pragma once

#include "TavCore/record/sources/CSourceIdPool.h"
#include "TavCore/record/sources/CSourceList.h"

class CNumberedSourceList : public CSourceList {
public:
    using CSourceList::CSourceList;

    // ISourceable: the numbers of added and removed sources are marked in the pool; get_Source makes a
    // source that is missing, with a new number when the number asked for is 0 or less.
    HRESULT add_Source(ISource* source) override;
    HRESULT remove_Source(LONG number) override;
    HRESULT get_Source(LONG number, ISource** out) override;
    // Also starts the pool afresh.
    HRESULT reset() override;

    // A new source with the number for the container's tree.
    virtual HRESULT new_Source(LONG number, ISource** out);

private:
    CSourceIdPool numbers_;
};

// A new numbered container with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT new_NumberedSourceList(IFamilyTree* tree, ISourceable** out);
