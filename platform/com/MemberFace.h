// A face implemented by a member object that shares its owner's identity and count: for an interface whose
// functions have the same signatures as those of another face of the owner but mean something else.
//
//     struct COutputFace final : com::MemberFace<IOutputSink> {
//         explicit COutputFace(CResolvedStream* owner) : MemberFace(owner), owner_(owner) {}
//         HRESULT get_Stream(IStream** out) override { return owner_->open_Writing(out); }
//         ...
//     };
//     COutputFace sink_{this};
//     void* query_Face(REFIID iid) override { return iid == __uuidof(IOutputSink) ? &sink_ : nullptr; }
#pragma once

#include "platform/com/unknown.h"

namespace com {

template <class Interface>
class MemberFace : public Interface {
public:
    explicit MemberFace(IUnknown* owner) : owner_(owner) {}
    MemberFace(const MemberFace&) = delete;
    MemberFace& operator=(const MemberFace&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }

private:
    IUnknown* owner_;
};

}  // namespace com
