// A source container that also hands out free source numbers: the tree's register of all sources and the
// container of each family.
#pragma once

#include <memory>

#include "TavCore/sources/CSourceList.h"
#include "platform/com/unknown.h"

class CFamilyTree;
class CNumberAllocator;
struct ISource;
struct ISourceable;

class CNumberedSourceList : public CSourceList {
public:
    explicit CNumberedSourceList(CFamilyTree* tree);
    ~CNumberedSourceList() override;
    void reset() override;
    // A new source with the number for the container's tree.
    virtual HRESULT new_Source(LONG number, ISource** out);

private:
    // next number 1 at first
    std::unique_ptr<CNumberAllocator> numbers_;
};

HRESULT new_NumberedSourceList(CFamilyTree* tree, ISourceable** out);
