// The tear-off objects of a person: a small counted object per request that forwards one interface to its
// person and frees nothing of it.
#pragma once

#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IFamilyManager.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/ISourceOwner.h"
#include "platform/com/ComObject.h"

class CPerson;
struct ISourceable;

// One template serves all the faces: com::ComObject brings the counting for a single interface,
// and the template adds the link to the person. Deleting a face therefore ends only the face.
template <class Interface>
class CPersonFace : public com::ComObject<Interface> {
public:
    explicit CPersonFace(CPerson* owner);

protected:
    // A plain pointer that takes no reference, so the person must still exist whenever a method of
    // the face runs.
    CPerson* owner_;
};

// The inherited constructor is explicit, so a person pointer never turns into a face unasked.
class CPersonConfigurable final : public CPersonFace<IConfigurable> {
public:
    using CPersonFace::CPersonFace;
};

class CPersonObjectInfo final : public CPersonFace<IObjectInfo> {
public:
    using CPersonFace::CPersonFace;
};

class CPersonIconSource final : public CPersonFace<IIconSource> {
public:
    using CPersonFace::CPersonFace;
};

class CPersonFamilies final : public CPersonFace<IFamilyManager> {
public:
    using CPersonFace::CPersonFace;
};

class CPersonCitations final : public CPersonFace<ISourceOwner> {
public:
    using CPersonFace::CPersonFace;
    HRESULT get_Sources(ISourceable** out) override;
};

class CPersonAttachments final : public CPersonFace<IAttachments> {
public:
    using CPersonFace::CPersonFace;
};
