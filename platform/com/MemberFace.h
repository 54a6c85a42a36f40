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
//
// The member may serve several interfaces (MemberFace<IFileDropHost, IDropSink>), or build on an
// implementation class, the first one listed, which gets the arguments after the owner:
//
//     struct CEditPart final : com::MemberFace<CEditImpl> { ... };
//
// OwnerFace is a member face that also reaches its owner's own functions through `d`; Identity is the owner's
// face that stands for its IUnknown:
//
//     template <class Face>
//     using Face_ = com::OwnerFace<CReportDlg, IEditDialog, Face>;
//     struct Exporter final : Face_<IExport> {
//         using OwnerFace::OwnerFace;
//         HRESULT Export(...) override { return d->export_Report(...); }
//     };
#pragma once

#include <utility>

#include "platform/com/unknown.h"
#include "platform/invariant.h"

namespace com {

template <class Base, class... More>
class MemberFace : public Base, public More... {
public:
    template <class... Args>
    explicit MemberFace(IUnknown* owner, Args&&... args) : Base(std::forward<Args>(args)...), owner_(owner) {
        TAV_ASSERT(owner != nullptr);
    }
    MemberFace(const MemberFace&) = delete;
    MemberFace& operator=(const MemberFace&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }

protected:
    IUnknown* get_Owner() const { return owner_; }

private:
    IUnknown* owner_;
};

template <class Owner, class Identity, class Face>
class OwnerFace : public MemberFace<Face> {
public:
    explicit OwnerFace(Owner* owner) : MemberFace<Face>(static_cast<Identity*>(owner)), d(owner) {}

protected:
    Owner* d;
};

}  // namespace com
