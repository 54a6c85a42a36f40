// The implementation face of an edit command; the command classes extend it with their own operations.
#pragma once

#include "TavCore/model/IEditCommand.h"

struct IEditCommandImpl : IEditCommand {
    TAV_INTERFACE(IEditCommandImpl, IUnknown, "BDDBBE09-20EC-4801-BD60-3300F23A0EB0")

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IEditCommandImpl() = default;

public:
    // Keeps the object's IFamilyTree.
    virtual HRESULT set_Tree(IUnknown* tree) = 0;
    virtual HRESULT base_Service1(LONG_PTR value) = 0;
    virtual HRESULT base_Service2(LONG_PTR value) = 0;
};

inline constexpr const IID& IID_IEditCommandImpl = IEditCommandImpl::tav_iid;
