// The implementation face of an edit command; the command classes extend it with their own operations.
#pragma once

#include "model/IEditCommand.h"

struct IDataChecker;
struct IValidationResults;

struct IEditCommandImpl : IEditCommand {
    TAV_INTERFACE(IEditCommandImpl, IUnknown, "BDDBBE09-20EC-4801-BD60-3300F23A0EB0")

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IEditCommandImpl() = default;

public:
    // Keeps the object's IFamilyTree.
    [[nodiscard]] virtual HRESULT set_Tree(IUnknown* tree) = 0;
    // The tree's relation linker (its component of kind 2), which checks a change before it is made.
    virtual HRESULT get_Linker(IDataChecker** out) = 0;
    // A new message list from the tree's object factory, handed to the linker with each check.
    virtual HRESULT new_Record(IValidationResults** out) = 0;
};

inline constexpr const IID& IID_IEditCommandImpl = IEditCommandImpl::tav_iid;
