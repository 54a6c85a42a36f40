// An object that one holder keeps for good (its owner's list, its catalog node) and that holds something
// more while anybody else holds it too: on_Shared runs when the count goes from one to two, on_Unshared when
// it falls back to one. AddRef and Release are the base class's otherwise.
//
//     class CFieldInfo : public com::SharedHold<com::ComObject<IFieldInfo, ...>> {
//         void on_Shared() override { catalog_ = node_->hold_Catalog(); }
//         void on_Unshared() override { std::shared_ptr<CFieldNode> hold = std::move(catalog_); }
//     };
//
// on_Unshared may free the object itself (the hold may own it): Release touches nothing of it afterwards.
#pragma once

#include "platform/win/types.h"

namespace com {

template <class Base>
class SharedHold : public Base {
public:
    using Base::Base;

    ULONG AddRef() override {
        const ULONG count = Base::AddRef();
        if (count == 2) on_Shared();
        return count;
    }
    ULONG Release() override {
        const ULONG count = Base::Release();
        if (count == 1) on_Unshared();
        return count;
    }

protected:
    virtual void on_Shared() = 0;
    virtual void on_Unshared() = 0;
};

}  // namespace com
