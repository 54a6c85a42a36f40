// Objects that no reference count owns: members, statics and stack objects. AddRef answers 2, Release 1, and
// nothing is freed through them; QueryInterface is ComObject's.
//
// An existing object class, used as a static:
//
//     static com::StaticObject<CTaskMalloc> allocator;
//
// A class of its own over its faces, made on the stack or held as a member:
//
//     class CCallbackAdapter final : public com::StaticObject<com::ComObject<IConnectionCallback>> { ... };
//     CCallbackAdapter changed(&notify_PropertyChanged, DISPID_PICTURE);
//     connections.Fire(IID_IPropertyNotifySink, &changed);
#pragma once

#include "platform/com/ComObject.h"

namespace com {

template <class T>
class StaticObject : public T {
public:
    using T::T;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

}  // namespace com

namespace com {

// An object of its own identity that lives inside its owner, which frees it: it answers its faces as a
// LeanObject does, and no count owns it.
//
//     class CStateSink final : public com::UncountedFace<IChildState> { ... };
//     CStateSink stateSink_{*this};
template <class... Interfaces>
class UncountedFace : public StaticObject<LeanObject<Interfaces...>> {
protected:
    UncountedFace() = default;
};

}  // namespace com
