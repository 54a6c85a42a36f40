// The tear-off objects of a person: a small counted object per request that forwards one interface to its
// person. It holds a reference on the person's tree, which owns the person, so it stays usable after the
// caller has let the tree go.
#pragma once

#include <vector>

#include "TavCore/foundation/info/InfoRowSink.h"
#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "model/IFamilyManager.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/ISourceOwner.h"

#include "platform/com/TearOff.h"

struct ISourceable;

namespace core {

class CFamily;
class CPerson;

// The person's tree as IUnknown with a reference; null without a tree.
ComPtr<IUnknown> held_Tree(CPerson* person);

// Whether the person's own record can hold a file: a picture, an event's picture or note, a note or sources.
// The person's attachment list is empty when this is false and no family of the person may hold files.
bool person_RecordMayHoldFiles(CPerson& person);

// The reference on the tree; a base of its own so that it is let go after the tear-off's last use of
// the person.
struct CHeldTree {
    ComPtr<IUnknown> tree_;
};

template <class... Faces>
class CPersonFace : private CHeldTree, public com::TearOff<CPerson, Faces...> {
public:
    explicit CPersonFace(CPerson* owner)
        : CHeldTree{held_Tree(owner)}, com::TearOff<CPerson, Faces...>(owner) {}
};

// Nothing to load or save; Configure opens the person dialog.
class CPersonConfigurable final : public CPersonFace<IConfigurable> {
public:
    using CPersonFace::CPersonFace;
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND parent, IUnknown* object, LONG_PTR context) override;
};

class CPersonObjectInfo final : public CPersonFace<IObjectInfo, IInfoRowSource> {
public:
    using CPersonFace::CPersonFace;
    HRESULT query_Object(REFIID iid, void** out) override;
    // "Person" and the display text.
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    HRESULT describe_Properties(CInfoRowSink& rows) override;
};

// The icon of the first picture (a new handle the caller destroys), else the shared person icon; the icon
// number of the first picture.
class CPersonIconSource final : public CPersonFace<IIconSource> {
public:
    using CPersonFace::CPersonFace;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
};

class CPersonFamilies final : public CPersonFace<IFamilyManager> {
public:
    using CPersonFace::CPersonFace;
    HRESULT get_Families(IItemCollection** out) override;
};

class CPersonCitations final : public CPersonFace<ISourceOwner> {
public:
    using CPersonFace::CPersonFace;
    HRESULT get_Sources(ISourceable** out) override;
};

class CPersonAttachments final : public CPersonFace<IAttachments> {
public:
    using CPersonFace::CPersonFace;
    HRESULT get_Attachments(IUnknown** out) override;
};

}  // namespace core

struct IObjectCollection;

// A read-only IObjectCollection whose items are the persons' IPerson.
HRESULT new_PersonCollection(IObjectCollection** out, const std::vector<core::CPerson*>& persons);
// A read-only IObjectCollection whose items are the families' IFamily.
HRESULT new_FamilyCollection(IObjectCollection** out, const std::vector<core::CFamily*>& families);
